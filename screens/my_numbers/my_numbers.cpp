#include "screens/my_numbers/my_numbers.h"

#include "app/context.h"
#include "data/draw_record.h"
#include "data/endpoints.h"
#include "data/game_feed.h"
#include "data/game_rules_store.h"
#include "data/history.h"
#include "data/json_fields.h"
#include "data/payouts.h"
#include "data/text_helpers.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/button.h"
#include "screens/rows/row_items.h"
#include "ui/back_bar_page.h"
#include "ui/page_setup.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float ball_size = 36;
constexpr float row_height = 48;
constexpr float line_row_height = 56;
constexpr float delete_size = 24;

} // namespace

void MyNumbers::create(platform::SceneEvent const& event) {
    ui::turn_fade_into_cut();
    m_settings = data::load_settings().value_or(data::Settings{});

    m_bar = ui::add_back_bar_page(*view(), "My Numbers", [this] { leave(); });

    m_list = ui::add_page_list(*view(), *m_bar);

    auto tickets = data::load_tickets();
    m_tickets_unreadable = tickets.unreadable;
    m_tickets = std::move(tickets);

    auto gameId = data::text_member(event.params, "gameID").value_or("");
    // A game page opens the page for its own game, and Back or Save lead back to it.
    m_return_scene = data::text_member(event.params, "returnTo").value_or("");
    if (m_return_scene == "gamePage" || m_return_scene == "gamePage2")
        m_return_params = {{"gameID", gameId},
                           {"gameName", data::text_member(event.params, "gameName").value_or("")}};
    else
        m_return_scene.clear();
    if (gameId.empty())
        list_games();
    else
        choose_game(gameId, data::text_member(event.params, "gameName").value_or(""));
}

bool MyNumbers::on_key(platform::KeyEvent const& event) {
    if (m_pad)
        return m_pad->on_key(event);
    if (m_date_pad)
        return m_date_pad->on_key(event);
    // The hardware back key, where there is one, leaves as it leaves the game page.
    return ui::take_back_key(event, [this] { leave(); });
}

void MyNumbers::leave() {
    // A copy: the page it goes to removes this one. No advertisement comes between.
    ui::return_to(std::string(m_return_scene), m_return_params);
}

void MyNumbers::list_games() {
    m_undo.reset();
    auto const& context = app::myapp();
    m_list->content().remove_all();
    float y = 0, center_x = platform::Engine::get().content_width() / 2;
    if (!m_settings.menuInfo)
        return;
    for (auto const& item : *m_settings.menuInfo) {
        auto row = ui::add_page_row(*m_list, y, row_height,
                                    [this, item] { choose_game(item.gameId, item.gamename); });
        auto caption =
            platform::new_text(row.get(), {.text = item.gamename, .font = context.fontBold, .font_size = 18},
                               center_x, row_height / 2);
        caption->set_fill_color(first_color());
    }
}

void MyNumbers::choose_game(std::string gameId, std::string gameName) {
    m_undo.reset();
    m_game_id = std::move(gameId);
    m_game_name = std::move(gameName);
    m_rule.reset();
    m_rules.reset();
    m_feed.clear();
    m_draws.clear();
    m_checked_draw.reset();
    m_check_note.clear();
    list_lines();
    // What a line must be comes from the game's rules where the server has them, else from its latest
    // draw; the feed is fetched first when none is cached.
    auto view = std::weak_ptr<platform::Group>(view_ptr());
    data::open_game_feed(m_game_id, [this, view, gameId = m_game_id](data::GameFeed feed) {
        if (!ui::alive(view) || gameId != m_game_id)
            return;
        m_feed = std::move(feed);
        data::open_game_rules(gameId, [this, view, gameId](std::optional<data::GameRules> rules) {
            if (!ui::alive(view) || gameId != m_game_id)
                return;
            m_rules = std::move(rules);
            auto const* era = m_rules && !m_feed.empty() ? m_rules->era_on(m_feed.front().date) : nullptr;
            if (era)
                m_rule = data::ticket_rule(*era);
            else
                m_rule = m_feed.empty() ? data::TicketRule{}
                                        : data::ticket_rule(data::read_draw(m_feed.front(), gameId));
            if (!era)
                m_rules.reset();
            m_draws = checked_draws();
            list_lines();
        });
    });
}

std::vector<MyNumbers::CheckedDraw> MyNumbers::checked_draws() const {
    // A draw's payouts file is read only where its prizes are not all in the rules: a feed of a hundred
    // draws would otherwise read a hundred files on the event thread.
    auto needs_payouts = [this](std::string const& date) {
        auto const* era = m_rules ? m_rules->era_on(date) : nullptr;
        if (!era || era->tiers.empty())
            return true;
        return std::any_of(era->tiers.begin(), era->tiers.end(), [](data::PrizeTier const& tier) {
            return tier.parimutuel || (!tier.prize && !tier.jackpot && tier.prize_text.empty());
        });
    };
    std::vector<CheckedDraw> draws;
    for (auto const& draw : m_feed)
        draws.push_back(
            {draw.date, data::read_draw(draw, m_game_id),
             needs_payouts(draw.date) ? data::read_payouts(m_game_id, draw.date) : data::PayoutList{}});
    return draws;
}

std::string MyNumbers::line_results(data::TicketLine const& line, std::vector<CheckedDraw> const& draws,
                                    data::DrawWinnings& all) const {
    data::GameTickets tickets;
    tickets.rule = *m_rule;
    tickets.lines = {line};
    tickets.rules = m_rules;
    for (auto const& draw : draws)
        tickets.draw_dates.push_back(draw.date);
    std::vector<data::TicketMatch> won;
    std::size_t covered = 0;
    for (auto const& draw : draws) {
        auto results = data::line_results(tickets, draw.numbers, draw.payouts, draw.date);
        if (results.empty())
            continue;
        ++covered;
        won.push_back(results.front());
    }
    auto line_won = data::winnings(won);
    all.add(line_won);
    if (covered == 0)
        return line.from ? "For the draw of " + *line.from : "No draws yet";
    auto counted = std::to_string(covered) + (covered == 1 ? " draw" : " draws");
    if (line_won.winning_lines == 0)
        return "No win in " + counted;
    // "Won Jackpot!" reads wrong: a jackpot is said on its own.
    return (line_won.jackpot ? "" : "Won ") + line_won.prizes() + " in " +
           std::to_string(line_won.winning_lines) + " of " + counted;
}

void MyNumbers::remove_line(std::size_t index) {
    auto game = m_game_id;
    auto before = m_tickets.record[game];
    data::remove_line(m_tickets, game, index);
    data::save_tickets(m_tickets);
    list_lines();
    // The game's lines as they were come back on "Undo", while the page still shows that game.
    m_undo = std::make_unique<UndoBar>(*view(), "Line removed.");
    m_undo->on_undo = [this, game, before] {
        if (m_game_id != game)
            return;
        m_tickets.record[game] = before;
        data::save_tickets(m_tickets);
        list_lines();
    };
}

void MyNumbers::list_lines() {
    auto const& context = app::myapp();
    float width = platform::Engine::get().content_width(), center_x = width / 2;
    m_list->content().remove_all();
    float y = 0;
    auto note = [&](std::string text) {
        auto row = ui::add_page_row(*m_list, y, row_height);
        auto shown =
            platform::new_text(row.get(), {.text = std::move(text), .font_size = 13, .width = width - 30},
                               center_x, row_height / 2);
        shown->set_fill_color(row_grey);
    };

    auto heading = ui::add_page_row(*m_list, y, row_height);
    embossed_text_element(m_game_name, bebas_font, 30, first_color(), {center_x, row_height / 2})
        .draw(*heading);
    if (m_tickets_unreadable)
        note(data::tickets_unreadable);
    if (!m_rule)
        return;
    if (m_rule->kind == data::TicketKind::none) {
        note(data::checking_not_available);
        return;
    }

    auto lines = data::lines_of(m_tickets, m_game_id);
    data::DrawWinnings all;
    auto const& draws = m_draws;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        auto const& saved = lines[index];
        bool fits = saved.line && !data::line_problem(*m_rule, *saved.line);
        auto row = ui::add_page_row(*m_list, y, line_row_height);
        auto balls = platform::new_group(row.get());
        if (saved.line) {
            std::vector<std::pair<int, bool>> numbers;
            for (int number : saved.line->numbers)
                numbers.emplace_back(number, false);
            if (saved.line->bonus)
                numbers.emplace_back(*saved.line->bonus, true);
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                auto [number, bonus] = numbers[i];
                float x = 10 + ball_size / 2 + ball_size * float(i);
                float ball_y = fits ? line_row_height / 2 : 20;
                platform::new_image(balls.get(),
                                    "images/" + (bonus ? context.secondColorName : context.firstColorName) +
                                        "Ball.png",
                                    x, ball_y, ball_size, ball_size);
                auto text = platform::new_text(
                    balls.get(), {.text = std::to_string(number), .font = context.fontBold, .font_size = 15},
                    x, ball_y);
                text->set_fill_color(bonus ? second_color() : first_color());
            }
        }
        if (!fits) {
            balls->set_alpha(0.4f);
            auto text = platform::new_text(row.get(), {.text = line_no_longer_fits, .font_size = 12},
                                           center_x, line_row_height - 9);
            text->set_fill_color(row_grey);
        } else {
            balls->set_y(-7);
            auto said = m_checked_draw ? checked_result(*saved.line) : line_results(*saved.line, draws, all);
            if (!saved.line->play.empty())
                said = saved.line->play + " · " + said;
            if (saved.line->multiplier)
                said = m_rule->option_name + " · " + said;
            auto text =
                platform::new_text(row.get(), {.text = said, .font_size = 12}, center_x, line_row_height - 9);
            text->set_fill_color(row_grey);
        }
        auto remove = platform::new_image(row.get(), "images/close.png", width - 10 - delete_size / 2,
                                          line_row_height / 2, delete_size, delete_size);
        remove->set_accessible("button", "Remove");
        remove->set_min_touch_size(platform::Button::min_touch_size);
        remove->on_tap = [this, index](platform::TapEvent const&) {
            remove_line(index);
            return true;
        };
    }
    if (!m_check_note.empty())
        note(m_check_note);
    if (lines.size() < data::max_ticket_lines) {
        auto row = ui::add_page_row(*m_list, y, row_height, [this] { open_pad(); });
        auto caption =
            platform::new_text(row.get(), {.text = "Add Numbers", .font = context.fontBold, .font_size = 18},
                               center_x, row_height / 2);
        caption->set_fill_color(first_color());
    }
    if (!lines.empty()) {
        auto row = ui::add_page_row(*m_list, y, row_height, [this] { open_date_pad(); });
        auto caption = platform::new_text(
            row.get(), {.text = "Check Against a Date", .font = context.fontBold, .font_size = 18}, center_x,
            row_height / 2);
        caption->set_fill_color(first_color());
    }
    // What all the lines won, under them all.
    if (all.winning_lines > 0)
        note(all.jackpot ? "All lines: " + all.prizes() : "All lines won " + all.prizes() + ".");
}

void MyNumbers::open_pad() {
    m_undo.reset();
    if (m_pad || !m_rule)
        return;
    m_closed_pad.reset();
    std::optional<std::string> latest;
    if (!m_feed.empty() && data::is_draw_date(m_feed.front().date))
        latest = m_feed.front().date;
    m_pad = std::make_unique<EntryPad>(*view(), m_bar->barHeight() + 10, *m_rule, latest);
    m_pad->on_cancel = [this] { close_pad(); };
    m_pad->on_save = [this](data::TicketLine const& line) {
        data::add_line(m_tickets, m_game_id, line);
        data::save_tickets(m_tickets);
        list_lines();
        close_pad();
    };
}

void MyNumbers::close_pad() {
    // Called from the pad's own handlers: it goes from the screen now and from memory at the next pad.
    m_pad->close();
    m_closed_pad = std::move(m_pad);
}

void MyNumbers::open_date_pad() {
    if (m_pad || m_date_pad || !m_rule)
        return;
    m_closed_date_pad.reset();
    m_date_pad = std::make_unique<DatePad>(*view(), m_bar->barHeight() + 10);
    m_date_pad->on_cancel = [this] { close_date_pad(); };
    m_date_pad->on_check = [this](std::string const& date) {
        close_date_pad();
        check_date(date);
    };
}

void MyNumbers::close_date_pad() {
    // Called from the pad's own handlers: it goes from the screen now and from memory at the next pad.
    m_date_pad->close();
    m_closed_date_pad = std::move(m_date_pad);
}

void MyNumbers::check_date(std::string const& date) {
    int year = std::stoi(date.substr(0, 4));
    auto shown = date.substr(5, 2) + "/" + date.substr(8, 2) + "/" + date.substr(0, 4);
    m_checked_draw.reset();
    m_check_note = "Looking for the draw of " + shown + "...";
    list_lines();
    auto view = std::weak_ptr<platform::Group>(view_ptr());
    data::open_history(
        m_game_id, year,
        [this, view, date, shown, year, gameId = m_game_id](std::optional<data::GameFeed> draws) {
            if (!ui::alive(view) || gameId != m_game_id)
                return;
            m_check_note.clear();
            if (!draws) {
                m_check_note = "The draws of " + std::to_string(year) + " could not be loaded.";
            } else {
                auto found = std::find_if(draws->begin(), draws->end(),
                                          [&](data::Draw const& draw) { return draw.date == date; });
                if (found == draws->end())
                    m_check_note = "No draw on " + shown + ".";
                else
                    m_checked_draw = CheckedDraw{date, data::read_draw(*found, m_game_id),
                                                 data::read_payouts(m_game_id, date)};
            }
            list_lines();
        });
}

std::string MyNumbers::checked_result(data::TicketLine line) const {
    auto const& checked = *m_checked_draw;
    // Whatever draws it was bought for, a line checked against a date is held against that draw.
    line.from.reset();
    line.draws = 0;
    data::GameTickets tickets;
    tickets.rule = *m_rule;
    tickets.lines = {line};
    tickets.rules = m_rules;
    auto results = data::line_results(tickets, checked.numbers, checked.payouts, checked.date);
    auto on =
        checked.date.substr(5, 2) + "/" + checked.date.substr(8, 2) + "/" + checked.date.substr(0, 4) + ": ";
    if (results.empty())
        return on + "not checked by this game's rules then";
    return on + results.front().text(m_rule->bonus_name);
}

} // namespace screens
