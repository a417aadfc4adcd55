#include "ui/page_furniture.h"

#include "app/context.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"

#include <cmath>

namespace ui {

PageFurniture::PageFurniture(platform::Group& view, PageFurnitureOptions options) : m_view(view) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();

    platform::new_rect(&m_view, width / 2, height / 2, width, height)->set_fill(platform::grey(0.95f));

    NavigationBarOptions bar;
    bar.title = std::move(options.title);
    bar.backgroundColor = app::myapp().firstColor;
    bar.titleColor = platform::white();
    bar.leftButton = std::move(options.left_button);
    NavigationButton menu_button;
    menu_button.id = "menu";
    menu_button.width = 36;
    menu_button.height = 32;
    menu_button.defaultFile = "images/menu.png";
    menu_button.overFile = "images/menuOver.png";
    menu_button.onEvent = [this](platform::ButtonEvent const& event) {
        if (event.phase == "began" && on_menu_press)
            on_menu_press();
    };
    bar.rightButton = std::move(menu_button);
    NavigationButton refresh_button;
    refresh_button.id = "refresh";
    refresh_button.width = 16;
    refresh_button.height = 16;
    refresh_button.defaultFile = "images/refresh.png";
    refresh_button.onEvent = [this](platform::ButtonEvent const& event) {
        if (event.phase != "began")
            return;
        turn_refresh_button();
        if (on_refresh)
            on_refresh();
    };
    (options.refresh_beside_menu ? bar.refreshButton2 : bar.refreshButton) = std::move(refresh_button);
    m_bar = newNavigationBar(std::move(bar));
    m_view.insert(m_bar);
    m_refresh_button = options.refresh_beside_menu ? m_bar->refreshButton2 : m_bar->refreshButton;
    m_refresh_button->set_accessible("button", "Refresh");
    m_bar->rightButton->set_accessible("button", "Menu");
    m_bar_bottom = m_bar->barHeight();

    float rule_y = m_bar_bottom - options.rule_raise;
    auto rule = platform::new_line(&m_view, {0, rule_y}, {width, rule_y});
    rule->set_stroke_width(3);
    rule->set_stroke_color(platform::grey(0.35f));
    rule->set_alpha(0.15f);

    platform::TextOptions status_text;
    status_text.font = platform::native_system_font_bold;
    status_text.font_size = 12;
    m_status_line = std::make_shared<platform::Text>(status_text);
    m_status_line->set_anchor(0.5f, 0);
    m_status_line->set_position(width / 2, m_bar_bottom);
    m_status_line->set_fill_color(platform::black());
    m_bar->insert(m_status_line);
    float line_height = m_status_line->height();
    m_cover = platform::new_rect(m_bar.get(), width / 2, m_bar_bottom + line_height / 2, width, line_height);
    m_cover->set_alpha(0);
    m_top = m_bar_bottom + line_height;
}

void PageFurniture::add_status_bar_zone() {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), status_bar = engine.status_bar_height();
    auto zone = platform::new_rect(&m_view, width / 2, status_bar / 2, width, status_bar);
    zone->set_visible(false);
    zone->set_hit_testable(true);
    zone->on_tap = [this](platform::TapEvent const&) {
        if (on_refresh)
            on_refresh();
        return true;
    };
}

void PageFurniture::add_list(float list_height) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();
    platform::new_rect(&m_view, width / 2, (m_top + height - 50) / 2, width, height - 50 - m_top)
        ->set_fill(platform::grey(0.8f));
    m_pull_indicator = std::make_unique<PullIndicator>(m_view, width / 2, m_top + 30);

    m_layer = platform::new_group(&m_view);
    platform::TableViewOptions list;
    list.top = m_top;
    list.width = width;
    list.height = list_height;
    list.bottom_padding = height / 4;
    // Where no row lies, the backdrop shows.
    list.hide_background = true;
    m_list = std::make_shared<platform::TableView>(list);
    m_layer->insert(m_list);
}

void PageFurniture::turn_refresh_button() {
    auto& transitions = platform::Engine::get().transitions();
    transitions.cancel(m_refresh_turn);
    platform::TransitionTarget target;
    // A press while it turns cuts the turn short: the new one ends upright, a whole turn on from there.
    float further = m_refresh_button->rotation() + 720;
    target.rotation = 360 * std::ceil(further / 360 - 1e-4f);
    platform::TransitionOptions options;
    options.time_ms = 1000;
    options.easing = platform::Easing::in_out_cubic;
    m_refresh_turn = transitions.to(m_refresh_button, target, std::move(options));
}

} // namespace ui
