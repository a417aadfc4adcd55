#include "screens/state_page/state_page.h"

#include "app/advertising.h"
#include "app/context.h"
#include "data/draw_numbers.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/timers.h"
#include "screens/state_page/game_row.h"
#include "ui/page_setup.h"
#include "ui/widget_extras.h"

namespace screens {

namespace {

constexpr auto caches = platform::Directory::caches;
// A pull-down counts once the list has moved further than this from where the touch began.

} // namespace

void StatePage::create(platform::SceneEvent const&) {
    auto& engine = platform::Engine::get();
    auto const& context = app::myapp();
    float width = engine.content_width(), height = engine.content_height();
    platform::Group* view = this->view();

    ui::turn_fade_into_cut();
    m_settings = data::load_settings().value_or(data::Settings{});

    platform::new_rect(view, width / 2, height / 2, width, height)->set_fill(platform::grey(0.95f));

    ui::NavigationBarOptions options;
    options.title = m_settings.stateName;
    options.backgroundColor = context.firstColor;
    options.titleColor = platform::white();
    ui::NavigationButton menu_button;
    menu_button.id = "menu";
    menu_button.width = 36;
    menu_button.height = 32;
    menu_button.defaultFile = "images/menu.png";
    menu_button.overFile = "images/menuOver.png";
    menu_button.onEvent = [this](platform::ButtonEvent const& event) {
        if (event.phase == "began")
            m_menu->toggle();
    };
    options.rightButton = std::move(menu_button);
    ui::NavigationButton refresh_button;
    refresh_button.id = "refresh";
    refresh_button.width = 16;
    refresh_button.height = 16;
    refresh_button.defaultFile = "images/refresh.png";
    refresh_button.onEvent = [this](platform::ButtonEvent const& event) {
        if (event.phase != "began")
            return;
        turn_refresh_button();
        refresh();
    };
    options.refreshButton = std::move(refresh_button);
    auto bar = ui::newNavigationBar(options);
    view->insert(bar);
    m_refresh_button = bar->refreshButton;
    float bar_bottom = bar->barHeight();

    auto rule = platform::new_line(view, {0, bar_bottom}, {width, bar_bottom});
    rule->set_stroke_width(3);
    rule->set_stroke_color(platform::grey(0.35f));
    rule->set_alpha(0.15f);

    platform::TextOptions status_text;
    status_text.font = platform::native_system_font_bold;
    status_text.font_size = 12;
    m_status_line = std::make_shared<platform::Text>(status_text);
    m_status_line->set_anchor(0.5f, 0);
    m_status_line->set_position(width / 2, bar_bottom);
    m_status_line->set_fill_color(platform::black());
    bar->insert(m_status_line);
    float line_height = m_status_line->height();
    auto cover = platform::new_rect(bar.get(), width / 2, bar_bottom + line_height / 2, width, line_height);
    cover->set_alpha(0);
    float top = bar_bottom + line_height;

    float status_bar = engine.status_bar_height();
    auto tap_zone = platform::new_rect(view, width / 2, status_bar / 2, width, status_bar);
    tap_zone->set_visible(false);
    tap_zone->set_hit_testable(true);
    tap_zone->on_tap = [this](platform::TapEvent const&) {
        refresh();
        return true;
    };

    platform::new_rect(view, width / 2, (top + height - 50) / 2, width, height - 50 - top)
        ->set_fill(platform::grey(0.8f));

    auto layer = platform::new_group(view);
    platform::TableViewOptions list_options;
    list_options.top = top;
    list_options.width = width;
    list_options.height = height - top;
    list_options.bottom_padding = height / 4;
    // Where no row lies, the grey area beneath shows.
    list_options.hide_background = true;
    m_list = std::make_shared<platform::TableView>(list_options);
    m_list->on_row_render = [this](platform::RowRenderEvent const& event) {
        auto row = event.row.lock();
        if (row && event.index >= 1 && event.index <= int(m_games.size()))
            draw_game_row(row, m_games[size_t(event.index - 1)], event.width);
    };
    m_list->on_row_touch = [this](platform::RowTouchEvent const& event) { on_row_touch(event); };
    m_list->on_scroll = [this](platform::ScrollEvent const& event) { on_scroll(event); };
    layer->insert(m_list);

    m_menu = std::make_unique<SlideMenu>(
        SlideMenuHost{layer, m_status_line, cover, bar_bottom, height - top, app::HiddenScenes::remove},
        m_settings);
}

void StatePage::show(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    engine.scenes().remove_scene("gamePage");
    engine.scenes().remove_scene("gamePage2");
    if (!m_reload_watch.active())
        m_reload_watch = engine.timers().every_frame([this] {
            if (app::myapp().reloadTrueStates)
                refresh();
        });
    if (event.phase == platform::ScenePhase::did)
        displayFeed(data::catalogue_file);
}

void StatePage::hide(platform::SceneEvent const& event) {
    if (event.phase != platform::ScenePhase::will)
        return;
    m_list->delete_all_rows();
    m_games.clear();
}

void StatePage::destroy(platform::SceneEvent const&) {
    m_reload_watch.cancel();
}

void StatePage::displayFeed(std::string const& feedName) {
    auto catalogue = data::read_catalogue(caches, feedName);
    m_status_line->set_text(data::status_line(feedName, caches));
    m_list->delete_all_rows();
    m_games.clear();
    if (auto const* entry = data::entry_at(catalogue, m_settings.stateNum.value_or(0))) {
        m_games = entry->game;
        for (auto const& game : m_games) {
            platform::RowSpec row;
            row.height = game_row_height(game);
            m_list->insert_row(std::move(row));
        }
    }
    if (!m_settings.menuInfo)
        data::rebuild_menu_info(m_settings, catalogue);
}

void StatePage::refresh() {
    app::myapp().reloadTrueStates = false;
    data::refresh_catalogue([this, view = std::weak_ptr<platform::Group>(view_ptr())](bool) {
        if (alive(view))
            displayFeed(data::catalogue_file);
    });
}

bool StatePage::alive(std::weak_ptr<platform::Group> const& view) {
    auto held = view.lock();
    return held && !held->is_removed();
}

void StatePage::on_row_touch(platform::RowTouchEvent const& event) {
    if ((event.phase != "tap" && event.phase != "release") || event.index < 1 ||
        event.index > int(m_games.size()))
        return;
    auto const& game = m_games[size_t(event.index - 1)];
    platform::SceneOptions options{
        .effect = "fade",
        .time_ms = 0,
        .params = {{"gameID", game.game_id}, {"gameName", game.game_name}, {"stateNum", event.index}}};
    auto& context = app::myapp();
    context.currentScene = "gamePage";
    context.sceneOptions = options;
    // The game page removes this one: nothing of the page may be touched after this.
    app::navigateWithAd("gamePage", options, app::HiddenScenes::remove);
}

void StatePage::on_scroll(platform::ScrollEvent const& event) {
    if (m_pull.on_scroll(event) == ui::PullDown::Step::refresh)
        refresh();
}

void StatePage::turn_refresh_button() {
    auto& transitions = platform::Engine::get().transitions();
    transitions.cancel(m_refresh_turn);
    platform::TransitionTarget target;
    target.rotation = m_refresh_button->rotation() + 720;
    platform::TransitionOptions options;
    options.time_ms = 1000;
    options.easing = platform::Easing::in_out_cubic;
    m_refresh_turn = transitions.to(m_refresh_button, target, std::move(options));
}

} // namespace screens
