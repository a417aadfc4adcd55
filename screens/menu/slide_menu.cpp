/*
 * Builds a menu panel just beyond the right edge of a page's layer and shows it by sliding that
 * whole layer left. The constructor first fills the entry list and then draws one row per entry,
 * so an index names the same entry, row and touch area throughout. A tapped row closes the menu,
 * and only when that slide has ended does the page change run, working from values copied at the
 * tap. Opening and closing share one flag, which changes at the end of a slide, not at its start.
 */
#include "screens/menu/slide_menu.h"

#include "app/context.h"
#include "data/catalogue.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/scenes/transitions.h"
#include "platform/widgets/dialogs.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float max_width = 250;
// Rows are placed by their middle, so the separator offset of 20 in draw_entry is half of this and
// has to change with it.
constexpr float entry_height = 40;
constexpr float scroll_height = 800;
constexpr double slide_ms = 200;
constexpr double chosen_slide_ms = 250;
// The icon sheet's right-pointing arrow.
constexpr int arrow_frame = 15;

// An id that matches none of the fixed ones belongs to a game and gets the money icon.
std::string icon_of(std::string const& id) {
    if (id == SlideMenu::location_id)
        return "images/listIcon.png";
    if (id == SlideMenu::states_id)
        return "images/locationIcon.png";
    if (id == SlideMenu::rate_id)
        return "images/rateIcon.png";
    if (id == SlideMenu::numbers_id || id == SlideMenu::past_results_id || id == SlideMenu::statistics_id)
        return "images/listIcon.png";
    if (id == SlideMenu::alerts_id)
        return "images/jackpotIcon.png";
    return "images/moneyIcon.png";
}

void fade(std::shared_ptr<platform::DisplayObject> const& object, float alpha, double time_ms) {
    platform::TransitionTarget target;
    target.alpha = alpha;
    platform::TransitionOptions options;
    options.time_ms = time_ms;
    platform::Engine::get().transitions().to(object, target, std::move(options));
}

// Runs after the menu has closed, from copies only: a page change may take the menu away with its page.
void act(MenuEntry const& entry, nlohmann::json const& stateNum, app::HiddenScenes hidden,
         MenuEntry const& game) {
    // The fixed ids are tested first and whatever is left is taken for a game, so a game id must
    // never equal one of them.
    auto& engine = platform::Engine::get();
    auto& scenes = engine.scenes();
    if (entry.id == SlideMenu::alerts_id) {
        // As My Numbers: no advertisement, and back where the player came from.
        scenes.remove_hidden();
        nlohmann::json params = {{"returnTo", scenes.current_scene_name()}};
        // Without a game, as on the state page, only returnTo is passed.
        if (!game.id.empty())
            params.update({{"gameID", game.id}, {"gameName", game.caption}});
        scenes.go_to("alerts", {.effect = "fade", .time_ms = 0, .params = std::move(params)});
        return;
    }
    if (entry.id == SlideMenu::numbers_id) {
        // No advertisement and no page load: the page leads back where the game page's back button does.
        scenes.remove_hidden();
        // Starts as an empty object because a default json value is null; without a game the page
        // gets no parameters at all, not even returnTo.
        nlohmann::json params = nlohmann::json::object();
        if (!game.id.empty())
            params = {
                {"gameID", game.id}, {"gameName", game.caption}, {"returnTo", scenes.current_scene_name()}};
        scenes.go_to("myNumbers", {.effect = "fade", .time_ms = 0, .params = std::move(params)});
        return;
    }
    if (entry.id == SlideMenu::past_results_id || entry.id == SlideMenu::statistics_id) {
        // The game's own pages: no advertisement, and back leads to a fresh game page.
        scenes.remove_hidden();
        // For these two entries the id is also the scene's name, so changing either constant
        // changes where the entry leads.
        scenes.go_to(entry.id, {.effect = "fade",
                                .time_ms = 0,
                                .params = {{"gameID", game.id},
                                           {"gameName", game.caption},
                                           {"returnTo", scenes.current_scene_name()}}});
        return;
    }
    if (entry.id == SlideMenu::location_id) {
        data::delete_settings();
        scenes.remove_hidden();
        scenes.go_to("feed",
                     {.effect = "fade", .time_ms = 0, .params = {{"feedName", data::catalogue_file}}});
        return;
    }
    if (entry.id == SlideMenu::rate_id) {
        // This entry leaves the scenes as they are and opens a popup over the current page.
        engine.dialogs().show_rating_popup(app::myapp().iOSID, {"google", "amazon"});
        return;
    }
    // Two game scenes take turns: from gamePage a chosen game opens in gamePage2, and from
    // gamePage2 or statePage it opens in gamePage. A game therefore never targets the scene that
    // shows, and the removal below takes effect only when the overview is chosen on statePage
    // itself.
    std::string target;
    if (entry.id == SlideMenu::states_id)
        target = "statePage";
    else
        target = scenes.current_scene_name() == "gamePage" ? "gamePage2" : "gamePage";
    // Going to the scene that shows would do nothing: let it go first, so that it is built afresh.
    if (scenes.current_scene_name() == target)
        scenes.remove_scene(target);
    platform::SceneOptions options{
        .effect = "fade",
        .time_ms = 0,
        .params = {{"gameID", entry.id}, {"gameName", entry.caption}, {"stateNum", stateNum}}};
    // The context receives the target and its options before navigateWithAd is called, so code
    // reached from that call already finds the new values there.
    auto& context = app::myapp();
    context.currentScene = target;
    context.sceneOptions = options;
    app::navigateWithAd(target, options, hidden);
}

} // namespace

SlideMenu::SlideMenu(SlideMenuHost host, data::Settings const& settings) : m_host(std::move(host)) {
    auto& engine = platform::Engine::get();
    auto const& context = app::myapp();
    float content_width = engine.content_width();
    // At a content width of 320 the menu is 208 wide; at 400 the share would be 260, so the limit
    // of 250 applies.
    m_width = std::min(0.65f * content_width, max_width);
    if (m_host.button)
        m_host.button->set_accessible_expanded(false);
    // Without a saved number m_stateNum stays a json null and is passed on as such.
    if (settings.stateNum)
        m_stateNum = *settings.stateNum;

    float panel_height = m_host.list_height + m_host.status_line->height();
    // Rectangles are placed by their centre: with widths 320 and 208 the centre is at 424, so the
    // backing spans 320 to 528, wholly off screen while the layer is at 0.
    auto backing = platform::new_rect(m_host.layer.get(), content_width + m_width / 2,
                                      m_host.top + (panel_height + 5) / 2, m_width, panel_height + 5);
    backing->set_fill(context.firstColor);

    // The shadow lies in the last 7 units inside the screen edge, so it has to be transparent
    // while the menu is closed.
    m_shadow = platform::new_rect(m_host.layer.get(), content_width - 3.5f,
                                  m_host.top + (panel_height + 2.45f) / 2, 7, panel_height + 2.45f);
    m_shadow->set_fill_image("images/shadow.png");
    m_shadow->set_alpha(0);

    platform::ScrollViewOptions options;
    options.left = content_width;
    options.top = m_host.top;
    options.width = m_width;
    options.height = panel_height;
    options.scroll_height = scroll_height;
    options.bottom_padding = engine.content_height() / 4;
    options.background_color = context.firstColor;
    m_panel = std::make_shared<platform::ScrollView>(options);
    m_host.layer->insert(m_panel);

    // The entries must be complete before the loop, which reads their count and draws from them.
    build_entries(settings);
    for (size_t i = 0; i < m_entries.size(); ++i)
        draw_entry(i);
}

// The order of the pushes is the order on screen. Settings without menuInfo add no games, and a
// host without a gameID gets neither past results nor statistics.
void SlideMenu::build_entries(data::Settings const& settings) {
    if (app::myapp().appType != "State")
        m_entries.push_back({location_id, "Change Location"});
    m_entries.push_back({states_id, settings.stateName + " Overview"});
    if (settings.menuInfo)
        for (auto const& item : *settings.menuInfo)
            m_entries.push_back({item.gameId, item.gamename});
    if (!m_host.gameID.empty()) {
        m_entries.push_back({past_results_id, "Past Results"});
        m_entries.push_back({statistics_id, "Statistics"});
    }
    m_entries.push_back({numbers_id, "My Numbers"});
    m_entries.push_back({alerts_id, "Alerts"});
    // Its popup's "Rate Now" would lead nowhere without a store.
    if (platform::Engine::get().has_app_store())
        m_entries.push_back({rate_id, "Rate This App"});
}

void SlideMenu::draw_entry(size_t index) {
    auto const& context = app::myapp();
    auto& content = m_panel->content();
    MenuEntry const& entry = m_entries[index];
    float y = m_host.status_line->height() + entry_height * float(index);

    auto caption = platform::new_text(&content, {.text = entry.caption, .font_size = 14}, 25, y);
    caption->set_anchor(0, 0.5f);
    caption->set_fill_color(platform::white());
    platform::new_image(&content, icon_of(entry.id), 10, y, 12, 12);
    if (context.icons)
        platform::new_image(&content, context.icons, arrow_frame, m_width - 15, y, 40, 40);

    // The area is invisible until choose tints it, so it is made hit testable explicitly to
    // receive taps. Its handler keeps this and the index, so the menu must stay at its address
    // while the rows can be tapped.
    auto area = platform::new_rect(&content, m_width / 2, y, m_width, entry_height);
    area->set_alpha(0);
    area->set_hit_testable(true);
    area->set_accessible("button", entry.caption);
    area->on_tap = [this, index](platform::TapEvent const&) {
        choose(index);
        return true;
    };
    m_touch_areas.push_back(area);

    auto separator = platform::new_line(&content, {20, y + 20}, {m_width - 20, y + 20});
    separator->set_stroke_color(platform::grey(0.1f));
    separator->set_alpha(0.2f);
}

void SlideMenu::toggle() {
    // During a slide m_open still holds the old state, so a press then repeats the running
    // direction.
    if (m_open)
        close(slide_ms);
    else
        open();
}

void SlideMenu::open() {
    if (m_host.button)
        m_host.button->set_accessible_expanded(true);
    m_shadow->set_alpha(1);
    platform::TransitionTarget target;
    // An absolute position, not a step: the layer rests at 0 when closed, and a menu 208 wide
    // brings it to -208.
    target.x = -m_width;
    platform::Engine::get().transitions().to(m_host.layer, target,
                                             {.time_ms = slide_ms, .on_complete = [this] { m_open = true; }});
    fade(m_host.status_line, 0, slide_ms);
    fade(m_host.cover, 1, slide_ms);
}

void SlideMenu::close(double time_ms, std::function<void()> then) {
    if (m_host.button)
        m_host.button->set_accessible_expanded(false);
    m_shadow->set_alpha(0);
    platform::TransitionTarget target;
    target.x = 0;
    // The slide ends only while the layer, and with it this menu's page, still exists.
    platform::Engine::get().transitions().to(
        m_host.layer, target, {.time_ms = time_ms, .on_complete = [this, then = std::move(then)] {
                                   // The flag is set before the callback runs, since the callback
                                   // may remove the page and this menu with it; nothing here may
                                   // touch a member afterwards.
                                   m_open = false;
                                   if (then)
                                       then();
                               }});
    // Both fades keep their own times whatever time_ms is, so they are over before the 250 ms
    // slide of a chosen entry ends.
    fade(m_host.status_line, 1, 100);
    fade(m_host.cover, 0, slide_ms);
}

void SlideMenu::choose(size_t index) {
    m_touch_areas[index]->set_alpha(0.2f);
    // The closure holds no pointer to the menu. On a page without a game both strings of the
    // copied game are empty, which act recognises by the empty id.
    close(chosen_slide_ms,
          [entry = m_entries[index], stateNum = m_stateNum, hidden = m_host.hidden,
           game = MenuEntry{m_host.gameID, m_host.gameName}] { act(entry, stateNum, hidden, game); });
}

} // namespace screens
