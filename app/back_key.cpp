#include "app/back_key.h"

#include "app/context.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/dialogs.h"
#include "screens/game_page/game_page.h"
#include "screens/my_numbers/my_numbers.h"
#include "screens/past_results/past_results.h"
#include "screens/state_page/state_page.h"
#include "screens/statistics/statistics.h"

namespace app {

namespace {

bool is_game_page(std::string const& name) {
    return name == "gamePage" || name == "gamePage2";
}

// The shown page's menu, when it has one and nothing covers it.
screens::SlideMenu* page_menu() {
    auto& scenes = platform::Engine::get().scenes();
    if (!scenes.overlay_name().empty())
        return nullptr;
    auto current = scenes.current_scene_name();
    auto* scene = scenes.find(current);
    if (auto* page = dynamic_cast<screens::StatePage*>(scene); page && current == "statePage")
        return &page->menu();
    if (auto* page = dynamic_cast<screens::GamePage*>(scene); page && is_game_page(current))
        return &page->menu();
    return nullptr;
}

} // namespace

std::string opened_over_page() {
    auto& engine = platform::Engine::get();
    if (!engine.dialogs().alerts_json().empty())
        return "alert";
    auto& scenes = engine.scenes();
    if (scenes.current_scene_name() == "myNumbers" && scenes.overlay_name().empty())
        if (auto* page = dynamic_cast<screens::MyNumbers*>(scenes.find("myNumbers")))
            if (page->pad() || page->date_pad())
                return "pad";
    if (scenes.current_scene_name() == "pastResults" && scenes.overlay_name().empty())
        if (auto* page = dynamic_cast<screens::PastResults*>(scenes.find("pastResults"));
            page && page->chooser())
            return "pad";
    if (auto* menu = page_menu(); menu && menu->is_open())
        return "menu";
    return {};
}

bool go_back() {
    auto& engine = platform::Engine::get();
    if (engine.dialogs().dismiss_front())
        return true;
    auto& scenes = engine.scenes();
    if (auto* menu = page_menu(); menu && menu->is_open()) {
        menu->toggle();
        return true;
    }
    if (scenes.overlay_name() == "payouts") {
        scenes.remove_hidden();
        scenes.remove_scene("payouts");
        return true;
    }
    if (scenes.overlay_name().empty()) {
        auto* scene = scenes.find(scenes.current_scene_name());
        if (auto* page = dynamic_cast<screens::PastResults*>(scene)) {
            page->go_back();
            return true;
        }
        if (auto* page = dynamic_cast<screens::Statistics*>(scene)) {
            page->leave();
            return true;
        }
    }
    if (is_game_page(scenes.current_scene_name())) {
        myapp().pageLoads += 1;
        scenes.remove_hidden();
        scenes.go_to("statePage", {.effect = "fade", .time_ms = 0});
        return true;
    }
    return false;
}

} // namespace app
