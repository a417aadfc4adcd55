/*
 * Shows how often a game's numbers were drawn within a chosen window of draws. Creation finds the
 * rules and the range of years, then load_next fetches the missing years one at a time; once they
 * are all there, tally counts them and show redraws the page. Choosing another window goes through
 * the same path and reuses the years already loaded. The steps share m_window, m_loaded, m_loading
 * and m_failed, and show picks what to draw from their state.
 */
#include "screens/statistics/statistics.h"

#include "app/context.h"
#include "data/draw_numbers.h"
#include "data/draw_record.h"
#include "data/game_rules_store.h"
#include "data/history.h"
#include "data/json_fields.h"
#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/my_numbers/pad_key.h"
#include "screens/rows/row_items.h"
#include "screens/statistics/number_chart.h"
#include "ui/back_bar_page.h"
#include "ui/page_setup.h"

#include <algorithm>

namespace screens {

namespace {

using Kind = data::StatisticsWindow::Kind;

constexpr float margin = 12;

// Reads the leading four digits, so "2016-03-05" gives 2016. A shorter or non-numeric date gives
// 0, which the callers treat as no usable year.
int year_of(std::string const& date) {
    return date.size() >= 4 ? std::atoi(date.substr(0, 4).c_str()) : 0;
}

// Places the text by its top left corner and wraps it to the page, so callers advance by its
// measured height. The reference holds only until show empties the list's content.
platform::Text& line(platform::Group& group, std::string const& text, float y, float size = 14,
                     platform::Color color = platform::grey(0.2f)) {
    float width = platform::Engine::get().content_width();
    auto shown =
        platform::new_text(&group, {.text = text, .font_size = size, .width = width - 2 * margin}, margin, y);
    shown->set_anchor(0, 0);
    shown->set_fill_color(color);
    return *shown;
}

} // namespace

void Statistics::create(platform::SceneEvent const& event) {
    ui::turn_fade_into_cut();
    m_game_id = data::text_member(event.params, "gameID").value_or("");
    m_game_name = data::text_member(event.params, "gameName").value_or("");
    m_return_scene = ui::game_page_to_return_to(event.params);

    m_bar = ui::add_back_bar_page(*view(), "Statistics", [this] { leave(); });

    m_list = ui::add_page_list(*view(), *m_bar);

    auto feed = data::read_game_feed(m_game_id);
    m_last_year = feed.empty() ? 0 : year_of(feed.front().date);
    // An empty feed or an unreadable date gives a year outside this range; the phone's year then
    // stands in.
    if (m_last_year < 1900 || m_last_year > 9999)
        m_last_year = ui::phone_year();
    // May run at once or after a wait, in which the page can be gone, so the view is checked
    // before any member is touched.
    auto ready = [this, view = weak_view()](std::optional<data::GameRules> rules) {
        if (!ui::alive(view))
            return;
        m_rules = std::move(rules);
        // Points into m_rules, so the rules must be stored first and not be replaced while the era
        // is in use.
        m_era = m_rules && !m_rules->eras.empty() ? &m_rules->eras.back() : nullptr;
        if (m_era) {
            int first = m_rules->first_year.value_or(m_last_year);
            // The range starts at the later of the game's first year and the era's, but never
            // after the last year, which std::clamp in choose relies on. A game from 2002 with an
            // era from 2015 and a last year of 2016 gives 2015.
            m_first_year = std::min(m_last_year, std::max(first, year_of(m_era->from)));
            m_window.year = m_last_year;
        }
        load_next();
    };
    if (auto rules = data::read_game_rules(m_game_id))
        ready(std::move(rules));
    else
        data::open_game_rules(m_game_id, ready);
}

void Statistics::destroy(platform::SceneEvent const&) {
    // The pending callback holds a bare this, so it must not run once the page is gone.
    m_redraw.cancel();
}

void Statistics::choose(data::StatisticsWindow window) {
    m_window = window;
    // Stepping past either end with the arrow keys just stays at that end.
    m_window.year = std::clamp(m_window.year, m_first_year, m_last_year);
    // Without this, load_next would stop again at the failed year and Retry would do nothing.
    m_failed.reset();
    // Chosen by a key of the page, which is drawn anew: at the next frame, not under the key's tap.
    m_redraw = platform::Engine::get().timers().after(0, [this] { load_next(); });
}

// Lists years from the newest back and stops after the first one not loaded, since its draws
// decide whether more are needed. For the last 50 with 20 draws in 2016, it gives 2016 and 2015;
// once 2015 adds 104, the sum of 124 ends the search there.
std::vector<int> Statistics::needed_years() const {
    if (!m_era)
        return {};
    if (m_window.kind == Kind::year)
        return {m_window.year};
    std::vector<int> years;
    std::size_t draws = 0;
    for (int year = m_last_year; year >= m_first_year; --year) {
        years.push_back(year);
        auto loaded = m_loaded.find(year);
        if (loaded == m_loaded.end())
            break;
        // Adds one for each draw on or after the era's start; earlier draws followed other rules
        // and don't count towards the window.
        for (auto const& draw : loaded->second)
            draws += draw.date >= m_era->from;
        if (m_window.kind == Kind::latest && draws >= m_window.count)
            break;
    }
    return years;
}

// Keeps one request running at a time. A window chosen meanwhile is taken up when the answer
// arrives, because the years are worked out again from m_window on each call.
void Statistics::load_next() {
    if (m_loading)
        return;
    for (int year : needed_years()) {
        if (m_loaded.count(year))
            continue;
        if (m_failed == year)
            break;
        m_loading = year;
        show();
        data::open_history(
            m_game_id, year, [this, view = weak_view(), year](std::optional<data::GameFeed> feed) {
                if (!ui::alive(view))
                    return;
                m_loading.reset();
                if (!feed) {
                    m_failed = year;
                    m_statistics.reset();
                    show();
                    return;
                }
                // Drops draws of neighbouring years, which would be counted twice once the years
                // are joined.
                std::erase_if(*feed, [&](data::Draw const& draw) { return year_of(draw.date) != year; });
                // An empty year is stored as well, so it counts as loaded and is not asked for
                // again.
                m_loaded[year] = std::move(*feed);
                load_next();
            });
        return;
    }
    tally();
    show();
}

void Statistics::tally() {
    m_statistics.reset();
    if (!m_era || m_failed)
        return;
    std::vector<std::string> dates;
    data::GameFeed draws;
    // When this is reached without a failure, load_next has found each needed year loaded. Dates
    // and draws are filled side by side, so the range found in one fits the other.
    for (int year : needed_years())
        for (auto const& draw : m_loaded[year]) {
            dates.push_back(draw.date);
            draws.push_back(draw);
        }
    auto [first, last] = data::window_range(dates, m_era->from, m_window);
    data::GameFeed window(draws.begin() + long(first), draws.begin() + long(last));
    std::vector<data::DrawnNumbers> drawn;
    for (auto const& record : data::read_draws(window, m_game_id))
        if (auto numbers = data::drawn_by_era(*m_era, record))
            drawn.push_back(*numbers);
    m_statistics = data::number_statistics(*m_era, drawn);
    // The draws run from newest to oldest, so the back gives the start of the span and the front
    // its end.
    m_span = window.empty()
                 ? ""
                 : data::display_date(window.back().date) + " to " + data::display_date(window.front().date);
}

float Statistics::show_controls(float y) {
    auto& content = m_list->content();
    float width = platform::Engine::get().content_width();
    float key_width = (width - 2 * margin - 3 * pad_key_gap) / 4;
    struct Choice {
        char const* label;
        data::StatisticsWindow window;
    };
    // Each choice carries the current year along, so going to "Last 50" and back to "A Year"
    // returns to the year last viewed.
    Choice const choices[] = {{"Last 50", {Kind::latest, 50, m_window.year}},
                              {"Last 100", {Kind::latest, 100, m_window.year}},
                              {"A Year", {Kind::year, 50, m_window.year}},
                              {"All", {Kind::era, 50, m_window.year}}};
    y += pad_key_height / 2 + 8;
    for (std::size_t i = 0; i < 4; ++i) {
        auto const& choice = choices[i];
        float x = margin + key_width / 2 + float(i) * (key_width + pad_key_gap);
        auto label = add_pad_key(
            content, choice.label, x, y, key_width, [this, window = choice.window] { choose(window); }, 14);
        // The count matters only among the latest draws; for a year or the whole era it is
        // ignored.
        bool chosen = choice.window.kind == m_window.kind &&
                      (m_window.kind != Kind::latest || choice.window.count == m_window.count);
        if (chosen)
            label->set_fill_color(first_color());
    }
    y += pad_key_height / 2 + 6;
    if (m_window.kind == Kind::year) {
        y += pad_key_height / 2;
        add_pad_key(content, "<", margin + 30, y, 60, [this] {
            auto window = m_window;
            --window.year;
            choose(window);
        });
        add_pad_key(content, ">", width - margin - 30, y, 60, [this] {
            auto window = m_window;
            ++window.year;
            choose(window);
        });
        auto year = platform::new_text(
            &content, {.text = std::to_string(m_window.year), .font = app::myapp().fontBold, .font_size = 20},
            width / 2, y);
        year->set_fill_color(platform::grey(0.2f));
        y += pad_key_height / 2 + 6;
    }
    return y;
}

void Statistics::show() {
    auto& content = m_list->content();
    content.remove_all();
    float width = platform::Engine::get().content_width();
    float y = 4;
    auto& title = line(content, m_game_name, y, 18, first_color());
    y += title.height() + 4;
    if (!m_era) {
        line(content, "Statistics need the game's rules, which are not available at this time.", y);
        return;
    }
    y = show_controls(y);
    y += line(content, independence_line, y, 13).height() + 8;
    // Has to come before the loading branch: a failure leaves the statistics empty too and would
    // otherwise show as loading without end.
    if (m_failed) {
        auto& failed =
            line(content, "The draws of " + std::to_string(*m_failed) + " could not be loaded.", y);
        y += failed.height() + 6 + pad_key_height / 2;
        add_pad_key(content, "Retry", width / 2, y, 120, [this] { choose(m_window); });
        return;
    }
    if (m_loading || !m_statistics) {
        line(content, "Loading " + std::to_string(m_loading.value_or(m_last_year)) + "...", y);
        return;
    }
    auto const& statistics = *m_statistics;
    auto draws = std::to_string(statistics.draws) + (statistics.draws == 1 ? " draw" : " draws");
    y += line(content, m_span.empty() ? draws : draws + ": " + m_span, y).height() + 6;
    if (statistics.draws == 0)
        return;
    draw_statistics(content, statistics, m_era->bonus ? m_era->bonus->name : "", y, width);
}

void Statistics::leave() {
    ui::return_to(m_return_scene, {{"gameID", m_game_id}, {"gameName", m_game_name}});
}

} // namespace screens
