/*
 * Runs the page of one game: its list of draws, menu, payouts overlay and refreshes. create builds
 * the furniture and the handlers, and show opens the feed in its did phase. Opening and refreshing
 * both lead to list_draws, which replaces the draws, their numbers, the tickets and the next
 * draw's text that the row handlers then read by index. m_listing has a say in whether a feed that
 * arrives is listed again. The code serves two scene names, and only the first acts on the app's
 * reload flag.
 */
#include "screens/game_page/game_page.h"

#include "app/advertising.h"
#include "app/context.h"
#include "data/draw_numbers.h"
#include "data/endpoints.h"
#include "data/game_rules_store.h"
#include "data/json_fields.h"
#include "data/next_draw.h"
#include "data/settings.h"
#include "data/tickets.h"
#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/game_page/draw_row.h"
#include "ui/page_setup.h"
#include "ui/refresh_announcement.h"

namespace screens {

namespace {

constexpr char first_twin[] = "gamePage";
constexpr char second_twin[] = "gamePage2";

std::string game_id_of(nlohmann::json const& params) {
    return data::text_member(params, "gameID").value_or("");
}

} // namespace

void GamePage::create(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();

    ui::turn_fade_into_cut();
    m_game_id = game_id_of(event.params);
    m_game_name = data::text_member(event.params, "gameName").value_or("");
    // An empty feed file marks a page not yet shown: the per-frame check below does nothing until
    // show() sets it.
    m_feed_file.clear();
    m_draws.clear();
    m_numbers.clear();
    m_pull = {};

    auto back = ui::back_button([this](platform::ButtonEvent const& event) { on_back(event); });
    m_furniture =
        std::make_unique<ui::PageFurniture>(*view(), ui::PageFurnitureOptions{.title = m_game_name,
                                                                              .left_button = std::move(back),
                                                                              .refresh_beside_menu = true,
                                                                              .rule_raise = 1});
    m_furniture->on_refresh = [this] { refresh(); };
    m_furniture->on_menu_press = [this] { m_menu->toggle(); };
    m_furniture->add_list(height);

    auto& list = *m_furniture->list();
    // Row indexes count from 1 and the vectors from 0, so row 1 reads m_draws[0]. The bounds check
    // keeps a row outside the current draws from reading past them.
    list.on_row_render = [this](platform::RowRenderEvent const& event) {
        auto row = event.row.lock();
        if (row && event.index >= 1 && event.index <= int(m_draws.size()))
            draw_draw_row(row, m_draws[size_t(event.index - 1)], m_numbers[size_t(event.index - 1)],
                          event.index, int(m_draws.size()), m_game_id, event.width,
                          matched_line(size_t(event.index - 1), true), next_draw_of(size_t(event.index - 1)));
    };
    list.on_row_touch = [this](platform::RowTouchEvent const& event) { on_row_touch(event); };
    list.on_scroll = [this](platform::ScrollEvent const& event) { on_scroll(event); };

    m_menu = std::make_unique<SlideMenu>(SlideMenuHost{m_furniture->layer(), m_furniture->status_line(),
                                                       m_furniture->cover(), m_furniture->bar_bottom(),
                                                       height, app::HiddenScenes::recycle, m_game_id,
                                                       m_game_name, m_furniture->bar().rightButton},
                                         data::load_settings().value_or(data::Settings{}));

    // Starts fully clear; open_draw_payouts fades it to half black and resumeGame clears it again.
    m_dim_layer = platform::new_rect(view(), width / 2, height / 2, width, height);
    m_dim_layer->set_fill(platform::black());
    m_dim_layer->set_alpha(0);

    m_furniture->add_status_bar_zone();
    set_status_line();

    // The flag may be set at any time, by the offline banner's retry for one, so it is looked at
    // on every frame. refresh() clears it at once, so one request leads to one refresh and not to
    // one a frame.
    if (name() == first_twin)
        m_resume_watch = engine.timers().every_frame([this] {
            if (!m_feed_file.empty() && app::myapp().reloadTrue)
                refresh(false);
        });
}

void GamePage::show(platform::SceneEvent const& event) {
    auto& scenes = platform::Engine::get().scenes();
    // Each twin removes the other: gamePage removes gamePage2, and gamePage2 removes gamePage.
    scenes.remove_scene(name() == first_twin ? second_twin : first_twin);
    scenes.remove_scene("statePage");
    m_game_id = game_id_of(event.params);
    m_feed_file = data::feed_file(m_game_id);
    // The will phase tells m_listing that a new showing begins before the did phase opens the feed
    // and asks it about the first listing.
    if (event.phase == platform::ScenePhase::will)
        m_listing.begin_showing();
    if (event.phase == platform::ScenePhase::did)
        displayFeed();
}

void GamePage::destroy(platform::SceneEvent const&) {
    // The per-frame call uses this page through its captured pointer, so it must not outlast it.
    m_resume_watch.cancel();
}

void GamePage::displayFeed() {
    // The feed, and after it the rules, may come when the page has gone, so each step checks the
    // weakly held view before it touches a member.
    data::open_game_feed(m_game_id, [this, view = weak_view()](data::GameFeed feed) {
        if (!ui::alive(view))
            return;
        auto list = [this, view, feed = std::move(feed)]() mutable {
            if (!ui::alive(view))
                return;
            bool refresh_asked = name() == first_twin && app::myapp().reloadTrue;
            // m_listing is asked on the left of the ||, so it hears of each feed that gets here;
            // the other way round, a page with saved lines would pass it by.
            if (m_listing.first_listing_lists(feed_bytes(), refresh_asked) || redraws_for_prizes())
                list_draws(std::move(feed));
        };
        // Saved lines are checked by the game's rules: the first time, they are fetched before the
        // draws are listed, so the rows are drawn once. Most players save no lines and ask nothing more.
        bool rules_wanted = !m_rules_asked && !data::lines_of(data::read_tickets(), m_game_id).empty() &&
                            !data::read_game_rules(m_game_id);
        if (!rules_wanted) {
            list();
            return;
        }
        // Set before the answer is known, so rules that could not be had do not hold up the list
        // at a later showing. The callback ignores what it is given: the draws are listed with or
        // without rules.
        m_rules_asked = true;
        data::open_game_rules(m_game_id,
                              [list = std::move(list)](std::optional<data::GameRules>) mutable { list(); });
    });
}

void GamePage::refresh(bool asked_by_user) {
    if (name() == first_twin)
        app::myapp().reloadTrue = false;
    auto view = weak_view();
    // The pairing taken at the start goes back to m_listing with the feed, tying that feed to this
    // refresh.
    auto pairing = m_listing.refresh_starts(asked_by_user);
    // Rules change with a game's matrix: a refresh fetches them again where lines are checked by them.
    if (!m_tickets.lines.empty())
        data::prefetch_rules(m_game_id);
    // Shared by two of the callbacks below, which run after this function's locals may have gone:
    // the last one stores the outcome and the first reads it. A feed handed over before the
    // outcome is known counts as not downloaded.
    auto downloaded = std::make_shared<bool>(false);
    data::refresh_game_feed(
        m_game_id,
        [this, view, pairing, downloaded](data::GameFeed feed) {
            if (!ui::alive(view))
                return;
            if (m_listing.refresh_lists(pairing, *downloaded, feed_bytes()) || redraws_for_prizes())
                list_draws(std::move(feed));
        },
        [this, view] {
            if (ui::alive(view))
                set_status_line();
        },
        [downloaded, asked_by_user](bool ok) {
            *downloaded = ok;
            // This callback touches no member of the page, so it needs no check of the view.
            if (asked_by_user)
                ui::announce_refresh(ok);
        });
}

bool GamePage::redraws_for_prizes() const {
    // A row drawn again shows the prize that its payouts prefetch has stored since: with saved lines the
    // second listing is worth its transfers.
    return !m_tickets.lines.empty();
}

std::string GamePage::feed_bytes() const {
    return platform::Engine::get()
        .files()
        .read(data::feed_file(m_game_id), platform::Directory::caches)
        .value_or("");
}

void GamePage::resumeGame() {
    auto& engine = platform::Engine::get();
    // The fade is cancelled before the layer is cleared; one still running would darken the page
    // again.
    engine.transitions().cancel(m_dim_fade);
    m_dim_layer->set_alpha(0);
    engine.scenes().remove_scene("payouts");
}

void GamePage::list_draws(data::GameFeed feed) {
    // The old rows go before m_draws is replaced, since their handlers look up draws by row index.
    list().delete_all_rows();
    m_draws = std::move(feed);
    // Rows and heights use one index for both vectors, so m_numbers has to hold one entry for each
    // draw, in the same order.
    m_numbers = data::read_draws(m_draws, m_game_id);
    // Emptied even when no draws follow, so no lines stay from an earlier listing; matched_line
    // then returns nothing.
    m_tickets = {};
    if (!m_numbers.empty()) {
        std::vector<std::optional<data::TicketLine>> saved;
        for (auto const& line : data::lines_of(data::read_tickets(), m_game_id))
            saved.push_back(line.line);
        // The feed lists its latest draw first; with rules, the lines are kept by its date's.
        if (auto rules = data::read_game_rules(m_game_id))
            m_tickets = data::game_tickets(saved, std::move(*rules), m_draws.front().date);
        else
            m_tickets = data::game_tickets(saved, m_numbers.front());
        for (auto const& draw : m_draws)
            m_tickets.draw_dates.push_back(draw.date);
    }
    // The rules the state page's row cached, if the game has any: the line is there from the first listing.
    m_next_draw.reset();
    // One reading of the clock serves both the choice of schedule and the text, so the two cannot
    // fall on different sides of a change. Without rules, draws or a schedule for that moment, the
    // line is left out.
    double now = platform::Engine::get().clock().now_seconds();
    if (auto rules = data::read_game_rules(m_game_id); rules && !m_draws.empty())
        if (auto const* schedule = data::schedule_at(*rules, now))
            m_next_draw = data::next_draw_text(*schedule, now, m_draws.front().date);
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        platform::RowSpec row;
        // A line's result is as high whatever it says, so the payouts need not be read here.
        row.height = draw_row_height(m_draws[i], m_numbers[i], matched_line(i, false), next_draw_of(i));
        row.accessible_name = data::display_date(m_draws[i].date);
        list().insert_row(std::move(row));
    }
}

std::optional<std::string> GamePage::next_draw_of(std::size_t index) const {
    // Only the latest draw's row has the line. The height and the drawing both ask here, so they
    // agree on which row is taller.
    return index == 0 ? m_next_draw : std::nullopt;
}

std::optional<MatchedLine> GamePage::matched_line(std::size_t index, bool with_payouts) const {
    // Without lines no payouts file is read: most players save none.
    if (m_tickets.lines.empty())
        return std::nullopt;
    // The index counts from 0 and is not checked here; callers keep it within m_draws. Without
    // payouts the lines are matched against an empty list, which is enough for measuring a row.
    auto const& draw = m_draws[index];
    auto payouts = with_payouts ? data::read_payouts(m_game_id, draw.date) : data::PayoutList{};
    return best_matched_line(m_tickets, m_numbers[index], payouts, draw.date);
}

void GamePage::set_status_line() {
    auto text = data::status_line(data::feed_file(m_game_id), platform::Directory::caches);
    status_line().set_text(text.empty() ? "Last Updated" : text);
}

void GamePage::on_back(platform::ButtonEvent const& event) {
    if (event.phase != "ended" || !event.target->takes({event.x, event.y}))
        return;
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    // The state page removes this one: nothing of the page may be touched after this.
    scenes.go_to("statePage", {.effect = "fade", .time_ms = 0});
}

void GamePage::on_row_touch(platform::RowTouchEvent const& event) {
    if ((event.phase != "tap" && event.phase != "release") || event.index < 1 ||
        event.index > int(m_draws.size()))
        return;
    // While the menu is open, a touch on a row only closes it and opens no payouts.
    if (m_menu->is_open()) {
        m_menu->toggle();
        return;
    }
    std::string const& date = m_draws[size_t(event.index - 1)].date;
    // The transition is kept so that resumeGame can stop it if the payouts close before the
    // dimming ends.
    m_dim_fade = open_draw_payouts(m_dim_layer, m_game_id, date, matched_line(size_t(event.index - 1), true));
}

void GamePage::on_scroll(platform::ScrollEvent const& event) {
    // The pull takes the event first, so the indicator is given the armed state that already
    // counts this movement.
    auto step = m_pull.on_scroll(event);
    m_furniture->pull_indicator().follow(event, m_pull.armed());
    if (step == ui::PullDown::Step::refresh)
        refresh();
}

} // namespace screens
