#pragma once

#include "platform/base/subscription.h"
#include "platform/scenes/scene.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Transitions;
class Group;

struct EffectSide {
    float alpha_start = 1, alpha_end = 1;
    float x_start = 0, x_end = 0; // fractions of the content width
    float y_start = 0, y_end = 0; // fractions of the content height
};

// A scene change effect: `from` acts on the outgoing scene, `to` on the incoming one. Not concurrent:
// the outgoing half runs first, then the incoming half, each for half the time.
struct Effect {
    EffectSide from, to;
    bool concurrent = false;
    bool hide_on_out = true;
};

struct SceneOptions {
    std::string effect; // empty or unknown: a cut
    double time_ms = 0;
    nlohmann::json params = nlohmann::json::object();
    bool is_modal = false; // overlays: takes every touch while up
};

// Named scenes and their lifecycle. Event order of go_to(B) while A shows:
//   B create (when B has no view) -> A hide will -> B show will -> effect ->
//   A hide did -> B show did.
// An overlay gets create, show will, show did (event.parent is the scene beneath); hiding it gives
// hide will, hide did, then destroy. Removing a scene that is mid-change drops its remaining events.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    SceneManager(Group& scene_layer, Transitions& transitions, float content_width, float content_height);
    // A new shape of the screen: scenes built from now on, and their changes, take it.
    void set_content_size(float content_width, float content_height);
    ~SceneManager();

    void register_scene(std::string const& name, Factory factory);

    void go_to(std::string const& name, SceneOptions options = {});
    void show_overlay(std::string const& name, SceneOptions options = {});
    void hide_overlay(bool recycle_only = false, std::string const& effect = {}, double time_ms = 0);

    // Destroys the scene's view (destroy event) and, unless recycle_only, the scene object. Removing the
    // overlay hides it first; removing the current scene leaves no current scene.
    void remove_scene(std::string const& name, bool recycle_only = false);
    // The same for every scene that is neither current nor the overlay.
    void remove_hidden(bool recycle_only = false);

    std::string current_scene_name() const;
    std::string overlay_name() const;
    Scene* find(std::string const& name) const;
    Scene* current_scene() const;
    Scene* overlay_scene() const;
    // Names of the scenes whose scene objects exist, in creation order.
    std::vector<std::string> existing() const;

    // Effects by name ("fade", "crossFade", "slideLeft", ...); pages may change them.
    Effect& effect(std::string const& name);
    bool changing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
