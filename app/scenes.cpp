#include "app/scenes.h"

#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "screens/placeholders/placeholder_scene.h"
#include "screens/state_page/state_page.h"

namespace app {

void register_scenes() {
    auto& scenes = platform::Engine::get().scenes();
    scenes.register_scene("feed", [] { return std::make_unique<screens::PlaceholderScene>(); });
    scenes.register_scene("statePage", [] { return std::make_unique<screens::StatePage>(); });
}

} // namespace app
