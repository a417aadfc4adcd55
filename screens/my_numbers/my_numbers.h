#pragma once

#include "data/game_feed.h"
#include "data/game_rules.h"
#include "data/payouts.h"
#include "data/settings.h"
#include "data/ticket_match.h"
#include "data/ticket_rule.h"
#include "data/tickets.h"
#include "platform/base/input.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/scroll_view.h"
#include "screens/my_numbers/date_pad.h"
#include "screens/my_numbers/entry_pad.h"
#include "screens/my_numbers/undo_bar.h"
#include "ui/widget_extras.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace screens {

inline constexpr char line_no_longer_fits[] = "This line no longer fits the game.";

// The scene "myNumbers": a game's saved lines with a delete control each and an "Add Numbers" row that
// opens the entry pad. Opened without a game, it first lists the state's games to choose from.
class MyNumbers : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;

    // The back key: closes the pad, or leaves as the game page does.
    bool on_key(platform::KeyEvent const& event);

    std::string const& game_id() const { return m_game_id; }
    // Nothing while the state's games are listed, or while the game's feed is on its way.
    std::optional<data::TicketRule> const& rule() const { return m_rule; }
    EntryPad* pad() { return m_pad.get(); }
    DatePad* date_pad() { return m_date_pad.get(); }
    platform::ScrollView& list() { return *m_list; }

private:
    void choose_game(std::string gameId, std::string gameName);
    void list_games();
    void list_lines();
    // Removes the shown game's line, with an undo offered for a few seconds.
    void remove_line(std::size_t index);
    // The cached draws, each read once with its cached payouts, that the lines are held against.
    struct CheckedDraw {
        std::string date;
        data::DrawRecord numbers;
        data::PayoutList payouts;
    };
    std::vector<CheckedDraw> checked_draws() const;
    // What a saved line won on the checked draw: "12/19/2026: Matched 3 + Powerball: $100".
    std::string checked_result(data::TicketLine line) const;
    // What a saved line won over the draws it is for: "Won $4 in 1 of 3 draws".
    std::string line_results(data::TicketLine const& line, std::vector<CheckedDraw> const& draws,
                             data::DrawWinnings& all) const;
    void open_pad();
    void close_pad();
    void open_date_pad();
    void close_date_pad();
    // Holds every line against the game's draw of that date, from the year's history.
    void check_date(std::string const& date);
    void leave();

    data::Settings m_settings;
    std::string m_game_id;
    std::string m_game_name;
    std::optional<data::TicketRule> m_rule;
    // The game's cached draws and rules, that the lines' results are read from.
    data::GameFeed m_feed;
    // The cached draws as read once when the game's feed and rules came.
    std::vector<CheckedDraw> m_draws;
    std::optional<data::GameRules> m_rules;
    // The page the player came from, and goes back to.
    std::string m_return_scene;
    nlohmann::json m_return_params;
    data::Tickets m_tickets;
    bool m_tickets_unreadable = false;
    std::shared_ptr<ui::NavigationBar> m_bar;
    std::shared_ptr<platform::ScrollView> m_list;
    std::unique_ptr<EntryPad> m_pad;
    std::unique_ptr<EntryPad> m_closed_pad;
    std::unique_ptr<DatePad> m_date_pad;
    std::unique_ptr<DatePad> m_closed_date_pad;
    std::unique_ptr<UndoBar> m_undo;
    // The draw the lines were last checked against, or what was said when there was none.
    std::optional<CheckedDraw> m_checked_draw;
    std::string m_check_note;
};

} // namespace screens
