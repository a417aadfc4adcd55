#include "screens/past_results/past_results.h"

#include "app/context.h"
#include "data/game_rules_store.h"
#include "data/history.h"
#include "data/json_fields.h"
#include "data/payouts.h"
#include "data/tickets.h"
#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/rows/row_items.h"
#include "ui/back_bar_page.h"
#include "ui/page_setup.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float strip_height = 36;
constexpr float month_row_height = 32;
constexpr float year_row_height = 64;
constexpr char const* month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

int month_of(std::string const& date) {
    return date.size() >= 7 ? std::atoi(date.substr(5, 2).c_str()) : 0;
}

std::string year_text(PastResults::Year const& year) {
    auto number = std::to_string(year.year);
    switch (year.state) {
    case PastResults::YearState::failed:
        return "The draws of " + number + " could not be loaded.";
    case PastResults::YearState::loaded:
        return "No draws in " + number + ".";
    default:
        return "Loading " + number + "...";
    }
}

} // namespace

void PastResults::create(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    auto const& context = app::myapp();
    float width = engine.content_width(), height = engine.content_height();
    ui::turn_fade_into_cut();
    m_game_id = data::text_member(event.params, "gameID").value_or("");
    m_game_name = data::text_member(event.params, "gameName").value_or("");
    m_return_scene = ui::game_page_to_return_to(event.params);

    m_bar = ui::add_back_bar_page(*view(), "Past Results", [this] { leave(); });

    // Under the bar, the game's name and the way to a month.
    float strip_top = m_bar->barHeight();
    auto strip = platform::new_rect(view(), width / 2, strip_top + strip_height / 2, width, strip_height);
    strip->set_fill(platform::white());
    auto game = platform::new_text(
        view(), {.text = m_game_name, .font = context.fontBold, .font_size = 15, .one_line_width = width / 2},
        12, strip_top + strip_height / 2);
    game->set_anchor(0, 0.5f);
    game->set_fill_color(platform::grey(0.2f));
    auto go_to_date =
        platform::new_text(view(), {.text = "Go to Date", .font = context.fontBold, .font_size = 15},
                           width - 12, strip_top + strip_height / 2);
    go_to_date->set_anchor(1, 0.5f);
    go_to_date->set_fill_color(first_color());
    auto go_to_area = platform::new_rect(view(), width - 60, strip_top + strip_height / 2, 120, strip_height);
    go_to_area->set_alpha(0);
    go_to_area->set_hit_testable(true);
    go_to_area->set_accessible("button", "Go to Date");
    go_to_area->on_tap = [this](platform::TapEvent const&) {
        if (!m_chooser)
            open_chooser();
        return true;
    };

    platform::TableViewOptions options;
    options.top = strip_top + strip_height;
    options.width = width;
    options.height = height - options.top;
    options.background_color = platform::grey(0.95f);
    m_list = std::make_shared<platform::TableView>(options);
    view()->insert(m_list);
    m_list->on_row_render = [this](platform::RowRenderEvent const& event) { render(event); };
    m_list->on_row_touch = [this](platform::RowTouchEvent const& event) { on_row_touch(event); };

    m_dim_layer = platform::new_rect(view(), width / 2, height / 2, width, height);
    m_dim_layer->set_fill(platform::black());
    m_dim_layer->set_alpha(0);

    // From the year of the latest draw the app has, or the phone's, back to the first the server names.
    auto feed = data::read_game_feed(m_game_id);
    int last_year = feed.empty() ? 0 : std::atoi(feed.front().date.substr(0, 4).c_str());
    if (last_year < 1900 || last_year > 9999)
        last_year = ui::phone_year();
    auto rules = data::read_game_rules(m_game_id);
    int first_year = rules && rules->first_year ? std::min(*rules->first_year, last_year) : last_year;
    // A year's row is a single row until it loads: even a century of years is a short list.
    first_year = std::max(first_year, last_year - 150);
    for (int year = last_year; year >= first_year; --year) {
        Year listed;
        listed.year = year;
        m_years.push_back(std::move(listed));
    }

    std::vector<std::optional<data::TicketLine>> saved;
    for (auto const& line : data::lines_of(data::read_tickets(), m_game_id))
        saved.push_back(line.line);
    if (!saved.empty() && !feed.empty()) {
        auto latest = data::read_draw(feed.front(), m_game_id);
        m_tickets = rules ? data::game_tickets(saved, std::move(*rules), feed.front().date)
                          : data::game_tickets(saved, latest);
    }

    m_frame_watch = engine.timers().every_frame([this] {
        m_closed_chooser.reset();
        for (auto year : std::exchange(m_wanted, {}))
            load(year);
    });
    list_years();
}

void PastResults::destroy(platform::SceneEvent const&) {
    m_frame_watch.cancel();
}

void PastResults::resumeGame() {
    auto& engine = platform::Engine::get();
    engine.transitions().cancel(m_dim_fade);
    m_dim_layer->set_alpha(0);
    engine.scenes().remove_scene("payouts");
}

void PastResults::list_years() {
    m_list->delete_all_rows();
    m_rows.clear();
    m_row_tops.clear();
    m_row_heights.clear();
    // Lines that count a number of draws count them over every draw listed.
    m_tickets.draw_dates.clear();
    for (auto const& year : m_years)
        for (auto const& draw : year.draws)
            m_tickets.draw_dates.push_back(draw.date);
    for (std::size_t y = 0; y < m_years.size(); ++y) {
        auto const& year = m_years[y];
        int shown_month = 0;
        for (std::size_t d = 0; d < year.draws.size(); ++d) {
            auto const& draw = year.draws[d];
            if (month_of(draw.date) != shown_month) {
                shown_month = month_of(draw.date);
                m_rows.push_back({ListedRow::Kind::month, y, d});
                platform::RowSpec header;
                header.height = month_row_height;
                header.accessible_role = "heading";
                header.row_color.default_ = header.row_color.over = platform::grey(0.85f);
                add_row(std::move(header));
            }
            m_rows.push_back({ListedRow::Kind::draw, y, d});
            platform::RowSpec row;
            row.height = draw_row_height(draw, year.numbers[d], matched_line(year, d, false));
            add_row(std::move(row));
        }
        if (year.state != YearState::loaded || year.draws.empty()) {
            m_rows.push_back({ListedRow::Kind::year, y, 0});
            platform::RowSpec row;
            row.height = year_row_height;
            row.accessible_role = year.state == YearState::failed ? "button" : "text";
            add_row(std::move(row));
        }
    }
}

void PastResults::add_row(platform::RowSpec row) {
    m_row_tops.push_back(m_row_tops.empty() ? 0 : m_row_tops.back() + m_row_heights.back());
    m_row_heights.push_back(row.height);
    m_list->insert_row(std::move(row));
}

void PastResults::render(platform::RowRenderEvent const& event) {
    auto row = event.row.lock();
    if (!row || event.index < 1 || event.index > int(m_rows.size()))
        return;
    auto const& context = app::myapp();
    auto const& listed = m_rows[std::size_t(event.index - 1)];
    auto& year = m_years[listed.year];
    switch (listed.kind) {
    case ListedRow::Kind::month: {
        auto const& date = year.draws[listed.draw].date;
        auto text =
            platform::new_text(row.get(),
                               {.text = std::string(month_names[std::clamp(month_of(date), 1, 12) - 1]) +
                                        " " + std::to_string(year.year),
                                .font = context.fontBold,
                                .font_size = 16},
                               12, event.height / 2);
        text->set_anchor(0, 0.5f);
        text->set_fill_color(first_color());
        return;
    }
    case ListedRow::Kind::draw:
        draw_draw_row(row, year.draws[listed.draw], year.numbers[listed.draw], event.index,
                      int(m_rows.size()), m_game_id, event.width, matched_line(year, listed.draw, true));
        return;
    case ListedRow::Kind::year: {
        // A year is asked for when the list reaches it past the year above, not while that one loads.
        if (year.state == YearState::waiting &&
            (listed.year == 0 || m_years[listed.year - 1].state == YearState::loaded))
            m_wanted.push_back(listed.year);
        bool failed = year.state == YearState::failed;
        auto text = platform::new_text(row.get(), {.text = year_text(year), .font_size = 15}, event.width / 2,
                                       failed ? event.height / 2 - 10 : event.height / 2);
        text->set_fill_color(platform::grey(0.3f));
        if (failed) {
            auto retry =
                platform::new_text(row.get(), {.text = "Retry", .font = context.fontBold, .font_size = 16},
                                   event.width / 2, event.height / 2 + 14);
            retry->set_fill_color(first_color());
        }
        return;
    }
    }
}

void PastResults::load(std::size_t index) {
    if (index >= m_years.size() || m_years[index].state == YearState::loading ||
        m_years[index].state == YearState::loaded)
        return;
    m_years[index].state = YearState::loading;
    int year = m_years[index].year;
    auto on_open = [this, view = weak_view(), index, year](std::optional<data::GameFeed> feed) {
        if (ui::alive(view))
            year_opened(index, year, std::move(feed));
    };
    data::open_history(m_game_id, year, std::move(on_open));
}

void PastResults::year_opened(std::size_t index, int year, std::optional<data::GameFeed> feed) {
    if (index >= m_years.size() || m_years[index].year != year)
        return;
    auto& opened = m_years[index];
    // A document that lists other years' draws lists none of this one's.
    if (feed)
        std::erase_if(*feed,
                      [&](data::Draw const& draw) { return draw.date.substr(0, 4) != std::to_string(year); });
    opened.state = feed ? YearState::loaded : YearState::failed;
    opened.draws = feed ? std::move(*feed) : data::GameFeed{};
    opened.numbers = data::read_draws(opened.draws, m_game_id);
    // A year above the row at the view's top grows above it: that row stays at the top.
    auto top = top_row();
    list_years();
    if (top && top->year > index)
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].kind == top->kind && m_rows[row].year == top->year &&
                m_rows[row].draw == top->draw)
                m_list->scroll_to_row(int(row) + 1);
    make_jump();
}

std::optional<PastResults::ListedRow> PastResults::top_row() const {
    float top = -m_list->content_y();
    auto after = std::upper_bound(m_row_tops.begin(), m_row_tops.end(), top);
    if (after == m_row_tops.begin())
        return std::nullopt;
    return m_rows[std::size_t(after - m_row_tops.begin()) - 1];
}

void PastResults::on_row_touch(platform::RowTouchEvent const& event) {
    if ((event.phase != "tap" && event.phase != "release") || event.index < 1 ||
        event.index > int(m_rows.size()))
        return;
    // The chooser's backdrop takes taps, not the list's touches: a touch that ended on it, or closed it,
    // is no row's.
    if (m_chooser || m_closed_chooser)
        return;
    auto const& listed = m_rows[std::size_t(event.index - 1)];
    auto& year = m_years[listed.year];
    if (listed.kind == ListedRow::Kind::year) {
        if (year.state == YearState::failed) {
            year.state = YearState::waiting;
            m_wanted.push_back(listed.year);
        }
        return;
    }
    if (listed.kind != ListedRow::Kind::draw)
        return;
    m_dim_fade = open_draw_payouts(m_dim_layer, m_game_id, year.draws[listed.draw].date,
                                   matched_line(year, listed.draw, true));
}

void PastResults::open_chooser() {
    if (m_years.empty())
        return;
    // It opens on the year at the list's top.
    auto top = top_row();
    int shown = m_years[top ? top->year : 0].year;
    m_chooser = std::make_unique<MonthChooser>(*view(), m_bar->barHeight() + 10, m_years.back().year,
                                               m_years.front().year, shown);
    auto close = [this] { m_closed_chooser = std::move(m_chooser); };
    m_chooser->on_cancel = close;
    m_chooser->on_choose = [this, close](int year, int month) {
        close();
        go_to_month(year, month);
    };
}

void PastResults::go_to_month(int year, int month) {
    m_jump = {year, month};
    make_jump();
}

void PastResults::make_jump() {
    if (!m_jump)
        return;
    int const year = m_jump->first, month = m_jump->second;
    auto section =
        std::find_if(m_years.begin(), m_years.end(), [&](Year const& y) { return y.year == year; });
    if (section == m_years.end()) {
        m_jump.reset();
        return;
    }
    auto index = std::size_t(section - m_years.begin());
    // The month's header, or the first older one where the month had no draws; the year's row until it
    // has loaded.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        auto const& listed = m_rows[row];
        if (listed.year != index)
            continue;
        bool reached =
            listed.kind == ListedRow::Kind::year ||
            (listed.kind == ListedRow::Kind::month && month_of(section->draws[listed.draw].date) <= month);
        if (!reached)
            continue;
        m_list->scroll_to_row(int(row) + 1);
        if (listed.kind != ListedRow::Kind::year || section->state == YearState::loaded)
            m_jump.reset();
        else if (section->state != YearState::loading)
            m_wanted.push_back(index);
        return;
    }
    // A loaded year without so early a month: its last month.
    for (std::size_t row = m_rows.size(); row-- > 0;)
        if (m_rows[row].year == index && m_rows[row].kind == ListedRow::Kind::month) {
            m_list->scroll_to_row(int(row) + 1);
            break;
        }
    m_jump.reset();
}

std::optional<MatchedLine> PastResults::matched_line(Year const& year, std::size_t draw,
                                                     bool with_payouts) const {
    if (m_tickets.lines.empty())
        return std::nullopt;
    auto const& date = year.draws[draw].date;
    auto payouts = with_payouts ? data::read_payouts(m_game_id, date) : data::PayoutList{};
    return best_matched_line(m_tickets, year.numbers[draw], payouts, date);
}

void PastResults::go_back() {
    if (m_chooser) {
        m_closed_chooser = std::move(m_chooser);
        return;
    }
    leave();
}

void PastResults::leave() {
    ui::return_to(m_return_scene, {{"gameID", m_game_id}, {"gameName", m_game_name}});
}

} // namespace screens
