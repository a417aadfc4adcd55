#include "app/scenes.h"

#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "screens/placeholders/placeholder_scene.h"

namespace app {

void register_scenes() {
    auto& scenes = platform::Engine::get().scenes();
    for (char const* name : {"feed", "statePage"})
        scenes.register_scene(name, [] { return std::make_unique<screens::PlaceholderScene>(); });
}

} // namespace app
