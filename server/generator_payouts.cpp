#include "server/generator_payouts.h"

#include <algorithm>
#include <cstdlib>

namespace server::sample {

std::string jackpot_text(long long jackpot) {
    long long step = jackpot >= 10'000'000 ? 100'000 : 1'000;
    return "Jackpot: " + std::to_string(jackpot) + "/Cash: " + std::to_string(rounded(jackpot * 0.48, step));
}

namespace {

json prize_of(Tier const& tier, Draw const& draw) {
    if (!tier.text.empty())
        return tier.text;
    if (tier.prize == 0)
        return jackpot_text(draw.jackpot);
    return tier.prize;
}

int winners(Random& random, double tickets, Tier const& tier, Draw const& draw) {
    if (tier.prize == 0 && tier.text.empty())
        return draw.won ? (random.chance(0.15) ? 2 : 1) : 0;
    return int(std::llround(tickets / tier.odds * (0.7 + 0.6 * random.fraction())));
}

} // namespace

Payouts with_winners(std::vector<Tier> tiers, double tickets, std::string multiplier, bool winners_as_text) {
    return [=](Draw const& draw, Random& random) {
        json rows = json::array();
        auto winners_value = [&](int count) -> json {
            return winners_as_text ? json(std::to_string(count)) : json(count);
        };
        for (auto const& tier : tiers)
            rows.push_back({{"match", tier.match},
                            {"prize", prize_of(tier, draw)},
                            {"num_winners", winners_value(winners(random, tickets, tier, draw))}});
        if (multiplier.empty())
            return rows;
        int factor =
            std::max(1, std::atoi(draw.extras.count(multiplier) ? draw.extras.at(multiplier).c_str() : "2"));
        rows.push_back({{"category", multiplier}, {"match", multiplier + " Prizes"}});
        for (std::size_t i = 1; i < tiers.size(); ++i) {
            Tier tier = tiers[i];
            tier.prize = i == 1 ? 2 * tier.prize : tier.prize * factor;
            rows.push_back({{"match", tier.match},
                            {"prize", tier.prize},
                            {"num_winners", winners_value(winners(random, tickets * 0.4, tier, draw))}});
        }
        return rows;
    };
}

Payouts with_odds(std::vector<Tier> tiers, std::string note) {
    return [=](Draw const& draw, Random&) {
        json rows = json::array();
        if (!note.empty())
            rows.push_back({{"category", "note"}, {"prize", note}});
        for (auto const& tier : tiers) {
            json prize = prize_of(tier, draw);
            if (prize.is_number())
                prize = tier.prize >= 1000 ? with_commas(tier.prize) : std::to_string(tier.prize);
            rows.push_back({{"match", tier.match}, {"prize", prize}, {"odds", odds_text(tier.odds)}});
        }
        return rows;
    };
}

Payouts match_and_prize(std::vector<Tier> tiers) {
    return [=](Draw const& draw, Random&) {
        json rows = json::array();
        for (auto const& tier : tiers)
            rows.push_back({{"match", tier.match}, {"prize", prize_of(tier, draw)}});
        return rows;
    };
}

Payouts keno(int drawn) {
    struct Spot {
        int spots;
        std::vector<std::pair<int, long long>> prizes; // matched, prize
    };
    static std::vector<Spot> const table = {
        {10, {{10, 100000}, {9, 5000}, {8, 500}, {7, 80}, {6, 20}, {5, 2}, {0, 5}}},
        {5, {{5, 500}, {4, 15}, {3, 2}}},
        {3, {{3, 25}, {2, 2}}},
        {1, {{1, 2}}},
    };
    return [drawn](Draw const&, Random&) {
        json rows = json::array();
        for (auto const& spot : table) {
            rows.push_back({{"category", std::to_string(spot.spots) + " Spot"},
                            {"match", std::to_string(spot.spots) + " Spot Game"}});
            for (auto const& [matched, prize] : spot.prizes)
                rows.push_back({{"match", std::to_string(matched) + " of " + std::to_string(spot.spots)},
                                {"prize", prize},
                                {"odds", odds_text(match_odds(80, drawn, spot.spots, matched))}});
        }
        return rows;
    };
}

std::vector<Tier> matched_tiers(int pool, int drawn, std::vector<std::pair<int, long long>> const& prizes) {
    std::vector<Tier> tiers;
    for (auto const& [matched, prize] : prizes)
        tiers.emplace_back(std::to_string(matched) + " of " + std::to_string(drawn),
                           match_odds(pool, drawn, drawn, matched), prize);
    return tiers;
}

std::vector<Tier> lotto_tiers(int picks, int pool, std::vector<long long> const& prizes) {
    std::vector<std::pair<int, long long>> matched;
    for (std::size_t i = 0; i < prizes.size(); ++i)
        matched.emplace_back(picks - int(i), prizes[i]);
    return matched_tiers(pool, picks, matched);
}

std::vector<Tier> const pick3_tiers = {{"Straight", 1000, 500},
                                       {"Box (3-Way)", 333, 160},
                                       {"Box (6-Way)", 167, 80},
                                       {"Front Pair", 100, 50},
                                       {"Back Pair", 100, 50}};
std::vector<Tier> const pick4_tiers = {{"Straight", 10000, 5000},
                                       {"Box (4-Way)", 2500, 1200},
                                       {"Box (6-Way)", 1667, 800},
                                       {"Box (12-Way)", 833, 400},
                                       {"Box (24-Way)", 417, 200}};
std::vector<Tier> const pick5_tiers = {{"Straight", 100000, 50000},
                                       {"Front 4", 10000, 5000},
                                       {"Back 4", 10000, 5000},
                                       {"Front 3", 1000, 500},
                                       {"Back 3", 1000, 500}};

std::optional<json> payouts_document(Game const& game, Draw const& draw, std::size_t index, Random& random) {
    if (index >= std::size_t(draws_with_payouts))
        return std::nullopt;
    // One draw of each jackpot game whose payouts are not out yet.
    if (game.jackpot_base > 0 && index == 7)
        return json::array();
    return game.payouts(draw, random);
}

} // namespace server::sample
