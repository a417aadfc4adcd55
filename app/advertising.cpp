#include "app/advertising.h"

#include "platform/engine.h"

namespace app {

void setup_advertising() {}

void navigateWithAd(std::string const& sceneName, platform::SceneOptions const& options,
                    HiddenScenes hidden) {
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden(hidden == HiddenScenes::recycle);
    scenes.go_to(sceneName, options);
}

} // namespace app
