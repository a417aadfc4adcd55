#pragma once

#include "platform/draw/group.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

enum class ScenePhase { will, did };

struct SceneEvent {
    ScenePhase phase = ScenePhase::will;
    // The scene parameters of the change (a JSON object, possibly empty).
    nlohmann::json const& params;
    // For an overlay: the scene beneath it.
    class Scene* parent = nullptr;
};

// A page. The scene object stands for the page's module: it lives until the scene is removed wholly;
// recycling keeps it (and its members) and frees only its view. The view exists from create to destroy.
class Scene {
public:
    virtual ~Scene() = default;

    virtual void create(SceneEvent const&) {}
    virtual void show(SceneEvent const&) {}
    virtual void hide(SceneEvent const&) {}
    virtual void destroy(SceneEvent const&) {}

    std::string const& name() const { return m_name; }
    // Null outside create .. destroy.
    Group* view() const { return m_view.get(); }
    std::shared_ptr<Group> const& view_ptr() const { return m_view; }
    // What the scene was created with, for building it again the same.
    nlohmann::json const& params() const { return m_params; }

private:
    friend class SceneManager;
    std::string m_name;
    std::shared_ptr<Group> m_view;
    nlohmann::json m_params = nlohmann::json::object();
};

} // namespace platform
