#pragma once

#include "data/draw_record.h"
#include "data/game_rules.h"
#include "data/ticket_rule.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace data {

// How often one number came up over a window of draws.
struct NumberTally {
    int number = 0;
    int drawn = 0;
    // Draws between the window's latest and the latest that held the number: 0 for the latest itself;
    // nothing when no draw of the window held it.
    std::optional<std::size_t> draws_ago;

    // "12: drawn 25 times, last 3 draws ago", as a screen reader says it.
    std::string text() const;
};

// Every number of one drum, in order, with the highest and the lowest count among them.
struct DrumTallies {
    std::vector<NumberTally> numbers;
    int most = 0;
    int least = 0;

    bool is_most(NumberTally const& tally) const { return most > least && tally.drawn == most; }
    bool is_least(NumberTally const& tally) const { return most > least && tally.drawn == least; }
};

struct NumberStatistics {
    std::size_t draws = 0;
    DrumTallies main;
    std::optional<DrumTallies> bonus; // for games with a bonus drawn from a drum of its own
};

// The main numbers and the bonus of a draw as the era reads them; nothing when the draw's items are no
// numbers or not as many as the era draws.
std::optional<DrawnNumbers> drawn_by_era(RulesEra const& era, DrawRecord const& draw);

// The tallies of the draws, newest first, by the era's drums. A number outside its drum's range (a draw
// of other rules) counts for nothing; a digits game counts each digit as often as it was drawn.
NumberStatistics number_statistics(RulesEra const& era, std::vector<DrawnNumbers> const& draws);

// The draws a player may choose to tally.
struct StatisticsWindow {
    enum class Kind { latest, year, era };
    Kind kind = Kind::latest;
    std::size_t count = 50; // latest: how many draws
    int year = 0;           // year: which one
};

// Which of the dates, newest first, the window holds, as a range of their positions [first, last): only
// draws from the era's first day on count, so no window mixes the numbers of two matrices.
std::pair<std::size_t, std::size_t> window_range(std::vector<std::string> const& dates,
                                                 std::string const& era_from, StatisticsWindow const& window);

} // namespace data
