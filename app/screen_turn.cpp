#include "app/screen_turn.h"

#include "platform/engine/engine.h"
#include "platform/scenes/scene.h"
#include "platform/scenes/scene_manager.h"

#include <string>

namespace app {

void lay_out_again() {
    auto& scenes = platform::Engine::get().scenes();
    auto name = scenes.current_scene_name();
    auto const* scene = scenes.find(name);
    if (name.empty() || !scene)
        return;
    auto params = scene->params();
    scenes.remove_hidden();
    if (auto overlay = scenes.overlay_name(); !overlay.empty())
        scenes.remove_scene(overlay);
    // Going to the scene that shows would do nothing: it goes first, so that it is built afresh.
    scenes.remove_scene(name);
    scenes.go_to(name, {.effect = "fade", .time_ms = 0, .params = std::move(params)});
}

} // namespace app
