#pragma once

#include "server/sample_game.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server::sample {

struct Tier {
    Tier(std::string match, double odds, long long prize = 0, std::string text = {})
        : match(std::move(match)), odds(odds), prize(prize), text(std::move(text)) {}

    std::string match;
    double odds = 0;
    long long prize = 0; // 0: the jackpot
    std::string text;    // a prize given as words
};

// "Jackpot: N/Cash: M"
std::string jackpot_text(long long jackpot);

// Rows with the number of winners. With a multiplier label, a category row follows and then the
// multiplied prizes of the players who bought the option.
Payouts with_winners(std::vector<Tier> tiers, double tickets, std::string multiplier = {},
                     bool winners_as_text = false);
// Fixed prizes with their odds; prizes of 1000 and more written with commas, smaller ones as digit text.
Payouts with_odds(std::vector<Tier> tiers, std::string note = {});
Payouts match_and_prize(std::vector<Tier> tiers);
// One section per spot game, each opened by a category row.
Payouts keno(int drawn);

// "k of n" tiers with their odds, for a game whose player picks as many numbers as are drawn.
std::vector<Tier> matched_tiers(int pool, int drawn, std::vector<std::pair<int, long long>> const& prizes);
// The tiers of a lotto game from the top prize down: all numbers matched, one fewer, and so on.
std::vector<Tier> lotto_tiers(int picks, int pool, std::vector<long long> const& prizes);

extern std::vector<Tier> const pick3_tiers, pick4_tiers, pick5_tiers;

// The payouts document of a draw (index from the newest); none for the older draws.
std::optional<json> payouts_document(Game const& game, Draw const& draw, std::size_t index, Random& random);

} // namespace server::sample
