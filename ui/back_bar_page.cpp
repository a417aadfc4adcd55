#include "ui/back_bar_page.h"

#include "app/context.h"
#include "data/json_fields.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"

namespace ui {

std::shared_ptr<NavigationBar> add_back_bar_page(platform::Group& view, std::string const& title,
                                                 std::function<void()> on_back) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();
    auto background = platform::new_rect(&view, width / 2, height / 2, width, height);
    background->set_fill(platform::grey(0.95f));

    NavigationBarOptions bar;
    bar.title = title;
    bar.backgroundColor = app::myapp().firstColor;
    bar.titleColor = platform::white();
    bar.leftButton = back_button([on_back = std::move(on_back)](platform::ButtonEvent const& event) {
        if (event.phase == "ended" && event.target->takes({event.x, event.y}))
            on_back();
    });
    auto shown = newNavigationBar(std::move(bar));
    view.insert(shown);
    return shown;
}

std::shared_ptr<platform::ScrollView> add_page_list(platform::Group& view, NavigationBar const& bar) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();
    platform::ScrollViewOptions options;
    options.top = bar.barHeight();
    options.width = width;
    options.height = height - bar.barHeight();
    options.bottom_padding = height / 4;
    options.background_color = platform::grey(0.95f);
    auto list = std::make_shared<platform::ScrollView>(options);
    view.insert(list);
    return list;
}

std::shared_ptr<platform::Group> add_page_row(platform::ScrollView& list, float& y, float height,
                                              std::function<void()> on_tap) {
    float width = platform::Engine::get().content_width();
    auto row = platform::new_group(&list.content());
    row->set_y(y);
    auto back = platform::new_rect(row.get(), width / 2, height / 2, width, height - 1);
    back->set_fill(platform::white());
    if (on_tap) {
        row->set_accessible("button");
        back->on_tap = [on_tap = std::move(on_tap)](platform::TapEvent const&) {
            // A copy: the tap may rebuild the list, and this row's handler with it.
            auto run = on_tap;
            run();
            return true;
        };
    }
    y += height;
    return row;
}

std::string game_page_to_return_to(nlohmann::json const& params) {
    auto scene = data::text_member(params, "returnTo").value_or("");
    return scene == "gamePage2" ? scene : "gamePage";
}

void return_to(std::string const& scene, nlohmann::json params) {
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    if (scene.empty()) {
        scenes.go_to("statePage", {.effect = "fade", .time_ms = 0});
        return;
    }
    scenes.go_to(scene, {.effect = "fade", .time_ms = 0, .params = std::move(params)});
}

bool take_back_key(platform::KeyEvent const& event, std::function<void()> const& leave) {
    auto const& platform_name = platform::Engine::get().platform_name();
    if (event.key_name != "back" || (platform_name != "Android" && platform_name != "WinPhone"))
        return false;
    if (event.phase == platform::KeyPhase::up)
        leave();
    return true;
}

} // namespace ui
