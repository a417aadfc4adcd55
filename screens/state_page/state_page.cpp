#include "screens/state_page/state_page.h"

#include "app/advertising.h"
#include "app/context.h"
#include "data/draw_numbers.h"
#include "platform/base/timers.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/state_page/game_row.h"
#include "ui/page_setup.h"
#include "ui/refresh_announcement.h"

namespace screens {

namespace {

constexpr auto caches = platform::Directory::caches;

std::string catalogue_bytes() {
    return platform::Engine::get().files().read(data::catalogue_file, caches).value_or("");
}

} // namespace

void StatePage::create(platform::SceneEvent const&) {
    auto& engine = platform::Engine::get();
    float height = engine.content_height();

    ui::turn_fade_into_cut();
    m_settings = data::load_settings().value_or(data::Settings{});

    ui::PageFurnitureOptions furniture;
    furniture.title = m_settings.stateName;
    m_furniture = std::make_unique<ui::PageFurniture>(*view(), std::move(furniture));
    m_furniture->on_refresh = [this] { refresh(); };
    m_furniture->on_menu_press = [this] { m_menu->toggle(); };
    m_furniture->add_status_bar_zone();
    m_furniture->add_list(height - m_furniture->top());

    auto& list = *m_furniture->list();
    list.on_row_render = [this](platform::RowRenderEvent const& event) {
        auto row = event.row.lock();
        if (row && event.index >= 1 && event.index <= int(m_games.size()))
            draw_game_row(row, m_games[size_t(event.index - 1)], m_numbers[size_t(event.index - 1)],
                          event.width);
    };
    list.on_row_touch = [this](platform::RowTouchEvent const& event) { on_row_touch(event); };
    list.on_scroll = [this](platform::ScrollEvent const& event) { on_scroll(event); };

    m_menu = std::make_unique<SlideMenu>(SlideMenuHost{m_furniture->layer(),
                                                       m_furniture->status_line(),
                                                       m_furniture->cover(),
                                                       m_furniture->bar_bottom(),
                                                       height - m_furniture->top(),
                                                       app::HiddenScenes::remove,
                                                       {},
                                                       {},
                                                       m_furniture->bar().rightButton},
                                         m_settings);
}

void StatePage::show(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    engine.scenes().remove_scene("gamePage");
    engine.scenes().remove_scene("gamePage2");
    if (event.phase == platform::ScenePhase::will)
        m_listing.begin_showing();
    if (!m_reload_watch.active())
        m_reload_watch = engine.timers().every_frame([this] {
            if (app::myapp().reloadTrueStates)
                refresh(false);
        });
    if (event.phase == platform::ScenePhase::did) {
        auto const& context = app::myapp();
        if (m_listing.first_listing_lists(catalogue_bytes(),
                                          context.reloadTrueStates || context.startRefreshDue))
            displayFeed(data::catalogue_file);
        else
            status_line().set_text(data::status_line(data::catalogue_file, caches));
    }
}

void StatePage::hide(platform::SceneEvent const& event) {
    if (event.phase != platform::ScenePhase::will)
        return;
    list().delete_all_rows();
    m_games.clear();
    m_numbers.clear();
}

void StatePage::destroy(platform::SceneEvent const&) {
    m_reload_watch.cancel();
}

void StatePage::displayFeed(std::string const& feedName) {
    auto catalogue = data::read_catalogue(caches, feedName);
    status_line().set_text(data::status_line(feedName, caches));
    list().delete_all_rows();
    m_games.clear();
    m_numbers.clear();
    if (auto const* entry = data::entry_at(catalogue, m_settings.stateNum.value_or(0))) {
        m_games = entry->game;
        m_numbers = data::read_draws(m_games);
        for (std::size_t i = 0; i < m_games.size(); ++i) {
            platform::RowSpec row;
            row.height = game_row_height(m_games[i], m_numbers[i]);
            row.accessible_name = m_games[i].game_name;
            list().insert_row(std::move(row));
        }
    }
    if (!m_settings.menuInfo)
        data::rebuild_menu_info(m_settings, catalogue);
}

void StatePage::refresh(bool asked_by_user) {
    app::myapp().reloadTrueStates = false;
    auto pairing = m_listing.refresh_starts(asked_by_user);
    data::refresh_catalogue(
        [this, view = std::weak_ptr<platform::Group>(view_ptr()), pairing, asked_by_user](bool ok) {
            if (!ui::alive(view))
                return;
            if (asked_by_user)
                ui::announce_refresh(ok);
            if (m_listing.refresh_lists(pairing, ok, catalogue_bytes()))
                displayFeed(data::catalogue_file);
            else
                status_line().set_text(data::status_line(data::catalogue_file, caches));
        });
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
    auto step = m_pull.on_scroll(event);
    m_furniture->pull_indicator().follow(event, m_pull.armed());
    if (step == ui::PullDown::Step::refresh)
        refresh();
}

} // namespace screens
