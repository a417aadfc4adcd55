#pragma once

#include "platform/scene.h"

#include <nlohmann/json.hpp>

namespace screens {

// An empty page that stands in for a screen not built yet, so that routing to it can be seen.
class PlaceholderScene : public platform::Scene {
public:
    void show(platform::SceneEvent const& event) override { m_params = event.params; }
    // The parameters of its last show.
    nlohmann::json const& params() const { return m_params; }

private:
    nlohmann::json m_params = nlohmann::json::object();
};

} // namespace screens
