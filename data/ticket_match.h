#pragma once

#include "data/payouts.h"
#include "data/ticket_rule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace data {

// What one line, or the best of a game's lines, won on one draw.
struct TicketMatch {
    std::size_t main = 0; // main numbers matched
    bool bonus = false;
    // A digits game's play that holds: "Straight", "Box (6-Way)", "Front Pair", "Back Pair".
    std::string play;
    // The draw's items the line matched, by index, and whether it matched the bonus.
    std::vector<std::size_t> matched_items;
    bool matched_bonus = false;
    // The payouts record that names the result, by index, and its prize through the prize rule.
    std::optional<std::size_t> record;
    std::string prize;

    // "Matched 3 + Powerball", "Matched 2", "No match", "Matched 4: $100".
    std::string text(std::string const& bonus_name) const;
};

// Whether a payouts record's match text names the result: "k" or "k of n" for k main numbers and no
// bonus, "k + NAME" for k and the bonus, the bonus's own name for the bonus alone, or the play.
bool names_result(std::string const& match, TicketMatch const& result, std::string const& bonus_name);

// One line against one draw: the plays of a digits game in order, the first that holds and has a record
// winning; for a numbers game the count, the bonus and the record that names them. A prize only ever
// comes from a record that names the result.
TicketMatch match_line(TicketRule const& rule, TicketLine const& line, DrawnNumbers const& drawn,
                       PayoutList const& payouts);

// The best of several results: one with a record before one without, the higher record (payouts list
// their prizes from the top down) first, then more numbers, then the bonus.
bool better_match(TicketMatch const& a, TicketMatch const& b);

// A game's saved lines that fit its rule today; the others are never matched.
struct GameTickets {
    TicketRule rule;
    std::vector<TicketLine> lines;
};
GameTickets game_tickets(std::vector<std::optional<TicketLine>> const& saved, DrawRecord const& latest);

// The best result of the lines on a draw; nothing without lines or when the draw's items are no numbers.
std::optional<TicketMatch> best_match(GameTickets const& tickets, DrawRecord const& draw,
                                      PayoutList const& payouts);

} // namespace data
