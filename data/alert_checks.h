#pragma once

#include "data/alerts.h"
#include "data/game_feed.h"
#include "data/game_rules.h"
#include "data/payouts.h"
#include "data/ticket_rule.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace data {

inline constexpr char alerts_seen_file[] = "alerts_seen.json";

// What the checks had seen of a game when they last ran: its newest draw and the jackpot then.
struct SeenMark {
    std::string date;
    std::optional<double> jackpot;
    bool operator==(SeenMark const&) const = default;
};

// Everything one game's check looks at; reading it in is the caller's part, so the check itself is
// pure.
struct AlertCheck {
    std::string gameId;
    std::string gameName;
    GameAlerts wanted;
    // Nothing the first time: the check then only marks what it sees, or every old draw would be news.
    std::optional<SeenMark> seen;
    GameFeed feed; // newest first
    std::optional<GameRules> rules;
    std::vector<std::optional<TicketLine>> lines;
    // The payouts of the draws newer than the seen one, by date, where they are at hand.
    std::map<std::string, PayoutList> payouts;
};

struct Alert {
    std::string gameId;
    std::string gameName;
    // "Powerball: 11 21 27 36 62 + 24", "Powerball jackpot: $500 Million",
    // "Your Powerball line matched 3 + Powerball: $100".
    std::string text;
};

struct AlertCheckResult {
    std::vector<Alert> alerts;
    // What to keep as seen; nothing when the feed gave nothing to mark.
    std::optional<SeenMark> seen;
};

// The feed's draws newer than the seen one, newest first; none the first time.
std::vector<Draw> unseen_draws(GameFeed const& feed, std::optional<SeenMark> const& seen);

// The jackpot a feed stands at: its newest draw's, where that is an amount.
std::optional<double> current_jackpot(GameFeed const& feed);

// "Powerball: 11 21 27 36 62 + 24"; empty when the draw has no items.
std::string results_text(std::string const& gameName, Draw const& draw, std::string const& gameId);

// Which alerts fire: the newest unseen draw's results; the jackpot once as it reaches the player's line;
// for each unseen draw the best of the saved lines that are for it, when it won.
AlertCheckResult check_alerts(AlertCheck const& check);

// The seen marks of every game, from the file's record; entries of the wrong shape read as none.
std::optional<SeenMark> seen_mark(nlohmann::json const& record, std::string const& gameId);
void set_seen_mark(nlohmann::json& record, std::string const& gameId, SeenMark const& mark);

} // namespace data
