#include "app/scenes.h"

#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/alerts/alerts_page.h"
#include "screens/chooser/chooser.h"
#include "screens/game_page/game_page.h"
#include "screens/my_numbers/my_numbers.h"
#include "screens/past_results/past_results.h"
#include "screens/payouts/payouts.h"
#include "screens/state_page/state_page.h"
#include "screens/statistics/statistics.h"

namespace app {

void register_scenes() {
    auto& scenes = platform::Engine::get().scenes();
    scenes.register_scene("feed", [] { return std::make_unique<screens::Chooser>(); });
    scenes.register_scene("statePage", [] { return std::make_unique<screens::StatePage>(); });
    for (char const* twin : {"gamePage", "gamePage2"})
        scenes.register_scene(twin, [] { return std::make_unique<screens::GamePage>(); });
    scenes.register_scene("payouts", [] { return std::make_unique<screens::Payouts>(); });
    scenes.register_scene("myNumbers", [] { return std::make_unique<screens::MyNumbers>(); });
    scenes.register_scene("pastResults", [] { return std::make_unique<screens::PastResults>(); });
    scenes.register_scene("statistics", [] { return std::make_unique<screens::Statistics>(); });
    scenes.register_scene("alerts", [] { return std::make_unique<screens::AlertsPage>(); });
}

} // namespace app
