#include "server/generator.h"

#include "server/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

namespace {

using json = nlohmann::ordered_json;
using Items = std::vector<std::string>;
using std::chrono::sys_days;

constexpr int draws_per_game = 24;
// Older draws keep their numbers but lose their payouts and their announced jackpot.
constexpr int draws_with_payouts = 20;

std::string two_digits(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

std::string joined(Items const& items, char separator = '-') {
    std::string text;
    for (auto const& item : items) {
        if (!text.empty())
            text += separator;
        text += item;
    }
    return text;
}

Items split(std::string const& text, char separator) {
    Items pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string with_commas(long long number) {
    std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string iso_date(sys_days day) {
    std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

std::string us_date(sys_days day) {
    std::chrono::year_month_day date(day);
    return std::to_string(unsigned(date.month())) + "/" + std::to_string(unsigned(date.day())) + "/" +
           std::to_string(int(date.year()));
}

std::string odds_text(double odds) {
    if (odds < 10 && std::abs(odds - std::round(odds)) >= 0.05) {
        char text[32];
        std::snprintf(text, sizeof text, "1 in %.1f", odds);
        return text;
    }
    return "1 in " + with_commas(std::llround(odds));
}

double choose(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

// Odds of matching exactly k of `picked` numbers when `drawn` of `pool` are drawn.
double match_odds(int pool, int drawn, int picked, int k) {
    return choose(pool, drawn) / (choose(picked, k) * choose(pool - picked, drawn - k));
}

// ---- drawn items ----

std::function<Items(Random&)> numbers(int count, int pool) {
    return [count, pool](Random& random) {
        std::vector<int> all(static_cast<std::size_t>(pool));
        std::iota(all.begin(), all.end(), 1);
        for (int i = 0; i < count; ++i)
            std::swap(all[std::size_t(i)], all[std::size_t(random.between(i, pool - 1))]);
        std::sort(all.begin(), all.begin() + count);
        Items items;
        for (int i = 0; i < count; ++i)
            items.push_back(two_digits(all[std::size_t(i)]));
        return items;
    };
}

std::function<Items(Random&)> digits(int count) {
    return [count](Random& random) {
        Items items;
        for (int i = 0; i < count; ++i)
            items.push_back(std::to_string(random.between(0, 9)));
        return items;
    };
}

std::function<Items(Random&)> cards(int count) {
    return [count](Random& random) {
        static char const* const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        std::vector<int> deck(52);
        std::iota(deck.begin(), deck.end(), 0);
        Items items;
        for (int i = 0; i < count; ++i) {
            std::swap(deck[std::size_t(i)], deck[std::size_t(random.between(i, 51))]);
            int card = deck[std::size_t(i)];
            items.push_back(std::string(ranks[card % 13]) + "HCSD"[card / 13]);
        }
        return items;
    };
}

Items derby_horses(Random& random) {
    static std::vector<std::string> const horses = {
        "Gold Rush", "Lucky Star",      "Hot Shot",       "Big Ben",    "California Classic", "Whirl Win",
        "Eureka",    "Gorgeous George", "Winning Spirit", "Solid Gold", "Money Bags",         "Lucky Charms"};
    std::vector<int> order(horses.size());
    std::iota(order.begin(), order.end(), 0);
    Items items;
    for (int i = 0; i < 3; ++i) {
        std::swap(order[std::size_t(i)], order[std::size_t(random.between(i, int(order.size()) - 1))]);
        int horse = order[std::size_t(i)];
        items.push_back(two_digits(horse + 1) + " " + horses[std::size_t(horse)]);
    }
    return items;
}

Items birthday(Random& random) {
    static int const month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = random.between(1, 12);
    int day = random.between(1, month_days[month - 1]);
    return {two_digits(month), two_digits(day), two_digits(random.between(0, 99))};
}

// One number from each of eight lines of five.
Items lucky_lines(Random& random) {
    Items items;
    for (int line = 0; line < 8; ++line)
        items.push_back(two_digits(line * 5 + random.between(1, 5)));
    return items;
}

// ---- extras ----

using ExtraValue = std::function<std::string(Random&, Items const&)>;

ExtraValue ball(int low, int high) {
    return [=](Random& random, Items const&) { return two_digits(random.between(low, high)); };
}

// A ball from the same drum as the drawn numbers.
ExtraValue bonus_ball(int pool) {
    return [pool](Random& random, Items const& items) {
        for (;;) {
            std::string ball = two_digits(random.between(1, pool));
            if (std::find(items.begin(), items.end(), ball) == items.end())
                return ball;
        }
    };
}

ExtraValue digit_ball() {
    return [](Random& random, Items const&) { return std::to_string(random.between(0, 9)); };
}

ExtraValue one_of(std::vector<std::string> values) {
    return [values = std::move(values)](Random& random, Items const&) { return random.pick(values); };
}

ExtraValue digit_sum() {
    return [](Random&, Items const& items) {
        int sum = 0;
        for (auto const& item : items)
            sum += std::atoi(item.c_str());
        return std::to_string(sum);
    };
}

ExtraValue race_time() {
    return [](Random& random, Items const&) {
        return "1:" + std::to_string(random.between(40, 49)) + "." + two_digits(random.between(0, 99));
    };
}

struct Extra {
    Extra(std::string label, ExtraValue value, bool sometimes_missing = false)
        : label(std::move(label)), value(std::move(value)), sometimes_missing(sometimes_missing) {}

    std::string label;
    ExtraValue value;
    // The feed carries the marker "extraInfo" in place of this (second) part on some days.
    bool sometimes_missing = false;
};

// ---- payouts ----

struct Tier {
    Tier(std::string match, double odds, long long prize = 0, std::string text = {})
        : match(std::move(match)), odds(odds), prize(prize), text(std::move(text)) {}

    std::string match;
    double odds = 0;
    long long prize = 0; // 0: the jackpot
    std::string text;    // a prize given as words
};

struct Draw {
    sys_days date;
    std::string numbers;
    std::map<std::string, std::string> extras; // by label
    bool won = false;                          // the jackpot was won
    long long jackpot = 0;                     // this draw's jackpot
    long long next_jackpot = 0;
};

using Payouts = std::function<json(Draw const&, Random&)>;

long long rounded(double amount, long long step) {
    return std::max(step, std::llround(amount / step) * step);
}

std::string jackpot_text(long long jackpot) {
    long long step = jackpot >= 10'000'000 ? 100'000 : 1'000;
    return "Jackpot: " + std::to_string(jackpot) + "/Cash: " + std::to_string(rounded(jackpot * 0.48, step));
}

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

// Rows with the number of winners. With a multiplier label, a category row follows and then the
// multiplied prizes of the players who bought the option.
Payouts with_winners(std::vector<Tier> tiers, double tickets, std::string multiplier = {},
                     bool winners_as_text = false) {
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

// Fixed prizes with their odds; prizes of 1000 and more written with commas, smaller ones as digit text.
Payouts with_odds(std::vector<Tier> tiers, std::string note = {}) {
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

// One section per spot game, each opened by a category row.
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

// "k of n" tiers with their odds, for a game whose player picks as many numbers as are drawn.
std::vector<Tier> matched_tiers(int pool, int drawn, std::vector<std::pair<int, long long>> const& prizes) {
    std::vector<Tier> tiers;
    for (auto const& [matched, prize] : prizes)
        tiers.emplace_back(std::to_string(matched) + " of " + std::to_string(drawn),
                           match_odds(pool, drawn, drawn, matched), prize);
    return tiers;
}

// The tiers of a lotto game from the top prize down: all numbers matched, one fewer, and so on.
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

// ---- games ----

struct Game {
    Game(std::string id, std::string name, std::vector<unsigned> weekdays,
         std::function<Items(Random&)> items, Payouts payouts)
        : id(std::move(id)), name(std::move(name)), weekdays(std::move(weekdays)), items(std::move(items)),
          payouts(std::move(payouts)) {}

    Game& with(std::vector<Extra> values) {
        extras = std::move(values);
        return *this;
    }
    Game& with_jackpot(long long base, double growth, long long step) {
        jackpot_base = base;
        jackpot_growth = growth;
        jackpot_step = step;
        return *this;
    }

    std::string id;
    std::string name;
    std::vector<unsigned> weekdays; // 0 is Sunday; empty: every day
    std::function<Items(Random&)> items;
    std::vector<Extra> extras;
    Payouts payouts;
    int catalogue_extra = -1; // the extra that the catalogue carries as extraName/extraNumbers
    long long jackpot_base = 0;
    double jackpot_growth = 1;
    long long jackpot_step = 1;
    bool jackpot_files = true;
    bool free_marker = false;
};

std::vector<unsigned> const every_day;
std::vector<unsigned> const mon_wed_sat = {1, 3, 6};
std::vector<unsigned> const tue_fri = {2, 5};
std::vector<unsigned> const wed_sat = {3, 6};
std::vector<unsigned> const mon_thu = {1, 4};
std::vector<unsigned> const mon_thu_sat = {1, 4, 6};

Extra fireball() {
    return {"Fireball", digit_ball()};
}
Extra wild_ball() {
    return {"Wild Ball", digit_ball()};
}
Extra xtra() {
    return {"XTRA", one_of({"2", "2", "3", "3", "4", "5"})};
}

Game pick(std::string id, std::string name, int count, std::vector<Extra> extras = {}) {
    auto const& tiers = count == 3 ? pick3_tiers : count == 4 ? pick4_tiers : pick5_tiers;
    return Game(std::move(id), std::move(name), every_day, digits(count), with_odds(tiers))
        .with(std::move(extras));
}

Game lotto(std::string id, std::string name, std::vector<unsigned> weekdays, int picks, int pool,
           std::vector<long long> prizes, std::vector<Extra> extras = {}) {
    double tickets = weekdays.empty() ? 3e5 : 1.5e6;
    return Game(std::move(id), std::move(name), std::move(weekdays), numbers(picks, pool),
                with_winners(lotto_tiers(picks, pool, prizes), tickets))
        .with(std::move(extras));
}

Game keno_game(std::string id, std::string name, int drawn) {
    return Game(std::move(id), std::move(name), every_day, numbers(drawn, 80), keno(drawn));
}

std::vector<Game> all_games() {
    Game or4 = pick("OR4", "Pick 4", 4);
    or4.free_marker = true;
    Game orll =
        Game("ORLL", "Lucky Lines", every_day, lucky_lines,
             with_winners(
                 {{"8 of 8", 390625}, {"7 of 8", 12207, 1000}, {"6 of 8", 436, 50}, {"5 of 8", 35, 4}}, 2e5))
            .with_jackpot(10'000, 1.05, 100);
    orll.jackpot_files = false;

    std::vector<Game> games = {
        Game("101", "Powerball", mon_wed_sat, numbers(5, 69),
             with_winners({{"5 + Powerball", 292201338},
                           {"5", 11688053.52, 1000000},
                           {"4 + Powerball", 913129.18, 50000},
                           {"4", 36525.17, 100},
                           {"3 + Powerball", 14494.11, 100},
                           {"3", 579.76, 7},
                           {"2 + Powerball", 701.33, 7},
                           {"1 + Powerball", 91.98, 4},
                           {"Powerball", 38.32, 4}},
                          1.5e7, "Power Play", true))
            .with({{"Powerball", ball(1, 26)},
                   {"Power Play", one_of({"2x", "2x", "2x", "3x", "3x", "4x", "5x", "10x"})}})
            .with_jackpot(20'000'000, 1.12, 1'000'000),
        Game("113", "Mega Millions", tue_fri, numbers(5, 70),
             with_winners({{"5 + Mega Ball", 302575350},
                           {"5", 12607306, 1000000},
                           {"4 + Mega Ball", 931001, 10000},
                           {"4", 38792, 500},
                           {"3 + Mega Ball", 14547, 200},
                           {"3", 606, 10},
                           {"2 + Mega Ball", 693, 10},
                           {"1 + Mega Ball", 89, 4},
                           {"Mega Ball", 37, 2}},
                          1.2e7, "Megaplier"))
            .with({{"Mega Ball", ball(1, 25)}, {"Megaplier", one_of({"2x", "3x", "3x", "4x", "5x"})}})
            .with_jackpot(20'000'000, 1.1, 1'000'000),

        lotto("AZPICK", "The Pick", wed_sat, 6, 44, {0, 2500, 55, 5}).with_jackpot(1'000'000, 1.05, 100'000),
        lotto("AZF5", "Fantasy 5", every_day, 5, 41, {0, 500, 10}).with_jackpot(50'000, 1.04, 1'000),
        pick("AZP3", "Pick 3", 3),
        lotto("AZTT", "Triple Twist", mon_thu, 6, 42, {0, 1000, 50}).with_jackpot(200'000, 1.03, 1'000),

        lotto("CASL", "SuperLotto Plus", wed_sat, 5, 47, {0, 20000, 500, 20}, {{"Mega", ball(1, 27)}})
            .with_jackpot(7'000'000, 1.05, 1'000'000),
        lotto("CAF5", "Fantasy 5", every_day, 5, 39, {0, 450, 15, 1}).with_jackpot(60'000, 1.05, 1'000),
        Game("CA3", "Daily Derby", every_day, derby_horses,
             with_winners({{"1st, 2nd, 3rd + Race Time", 1320000},
                           {"1st, 2nd, 3rd", 1320, 1300},
                           {"1st & 2nd + Race Time", 13200, 500},
                           {"1st & 2nd", 132, 50},
                           {"1st + Race Time", 1200, 40},
                           {"1st", 12, 2},
                           {"Race Time", 100, 2}},
                          1e5))
            .with({{"Race Time", race_time()}})
            .with_jackpot(100'000, 1.03, 1'000),
        pick("CAD3", "Daily 3", 3),
        pick("CAD4", "Daily 4", 4),

        lotto("COLTP", "Colorado Lotto+", mon_wed_sat, 6, 40, {0, 500, 20, 1})
            .with_jackpot(1'000'000, 1.03, 10'000),
        lotto("COC5", "Cash 5", every_day, 5, 32, {20000, 200, 5}),
        pick("COP3", "Pick 3", 3),

        lotto("FLLT", "Florida Lotto", wed_sat, 6, 53, {0, 5000, 70, 5},
              {{"Multiplier", one_of({"2", "2", "3", "4", "5", "10"})}})
            .with_jackpot(1'000'000, 1.08, 250'000),
        lotto("FLJT", "Jackpot Triple Play", tue_fri, 6, 46, {0, 1000, 50})
            .with_jackpot(250'000, 1.04, 10'000),
        lotto("FLF5", "Fantasy 5", every_day, 5, 36, {200000, 100, 10}),
        pick("FLP3", "Pick 3", 3, {fireball()}),
        pick("FLP4", "Pick 4", 4, {fireball()}),

        keno_game("GAKENO", "Keno!", 20),
        pick("GAC3", "Cash 3", 3),
        pick("GAC4", "Cash 4", 4),
        lotto("GAF5", "Fantasy 5", every_day, 5, 42, {0, 300, 10}).with_jackpot(125'000, 1.05, 1'000),

        lotto("ILLOT", "Lotto", mon_thu_sat, 6, 50, {0, 1000, 25, 1}).with_jackpot(2'000'000, 1.06, 100'000),
        lotto("ILLDL", "Lucky Day Lotto", every_day, 5, 45, {0, 400, 10}).with_jackpot(100'000, 1.05, 1'000),
        pick("ILP3", "Pick 3", 3, {fireball()}),
        pick("ILP4", "Pick 4", 4, {fireball()}),

        keno_game("MIKENO", "Keno!", 22),
        Game("MIPOKR", "Poker Lotto", every_day, cards(5),
             with_odds({{"Royal Flush", 649740},
                        {"Straight Flush", 72193, 2000},
                        {"Four of a Kind", 4165, 500},
                        {"Full House", 694, 100},
                        {"Flush", 509, 50},
                        {"Straight", 255, 25},
                        {"Three of a Kind", 47, 5},
                        {"Two Pair", 21, 2}}))
            .with_jackpot(100'000, 1.04, 1'000),
        lotto("MI47", "Lotto 47", wed_sat, 6, 47, {0, 2500, 75, 5}).with_jackpot(1'000'000, 1.06, 10'000),
        lotto("MIF5", "Fantasy 5", every_day, 5, 39, {0, 200, 10}).with_jackpot(100'000, 1.05, 1'000),
        pick("MID3", "Daily 3", 3),
        pick("MID4", "Daily 4", 4),

        Game("NE2", "MyDaY", every_day, birthday,
             match_and_prize({{"Month, Day & Year", 0, 5000},
                              {"Month & Day", 0, 500},
                              {"Day & Year", 0, 100},
                              {"Month & Year", 0, 25},
                              {"Year", 0, 0, "Free Ticket"}})),
        pick("NEP3", "Pick 3", 3),
        lotto("NEP5", "Pick 5", every_day, 5, 40, {0, 200, 5}).with_jackpot(40'000, 1.03, 1'000),

        lotto("NJPK6", "Pick-6", mon_thu, 6, 46, {0, 3000, 40}, {xtra()})
            .with_jackpot(2'000'000, 1.05, 100'000),
        lotto("NJC5", "Jersey Cash 5", every_day, 5, 45, {0, 500, 15}, {xtra()})
            .with_jackpot(100'000, 1.06, 1'000),
        pick("NJP3", "Pick-3", 3, {fireball()}),
        pick("NJP4", "Pick-4", 4, {fireball()}),
        keno_game("NJQD", "Quick Draw", 20),

        lotto("NYLOT", "Lotto", wed_sat, 6, 59, {0, 2000, 40, 1}, {{"Bonus", bonus_ball(59)}})
            .with_jackpot(2'000'000, 1.05, 100'000),
        Game("NYC4L", "Cash4Life", every_day, numbers(5, 60),
             with_winners({{"5 + Cash Ball", 21846048, 0, "$1,000 a Day for Life"},
                           {"5", 7282016, 0, "$1,000 a Week for Life"},
                           {"4 + Cash Ball", 79440, 2500},
                           {"4", 26480, 500},
                           {"3 + Cash Ball", 1471, 100},
                           {"3", 490, 25},
                           {"2 + Cash Ball", 83, 10},
                           {"2", 28, 4},
                           {"1 + Cash Ball", 13, 2}},
                          1e6))
            .with({{"Cash Ball", one_of({"1", "2", "3", "4"})}}),
        lotto("NYTK5", "Take 5", every_day, 5, 39, {20000, 500, 25}),
        pick("NYNUM", "Numbers", 3, {{"Lucky Sum", digit_sum()}}),
        pick("NYWIN4", "Win 4", 4, {{"Lucky Sum", digit_sum()}}),
        keno_game("NYPK10", "Pick 10", 20),
        Game("NYCARD", "Pick 3 Cards", every_day, cards(3),
             with_odds({{"Straight Flush", 460, 1000},
                        {"Three of a Kind", 425, 500},
                        {"Straight", 31, 50},
                        {"Flush", 20, 25},
                        {"Pair", 6, 3}})),

        lotto("ORMEGA", "Megabucks", mon_wed_sat, 6, 48, {0, 1500, 45})
            .with_jackpot(1'000'000, 1.04, 100'000),
        or4,
        orll,
        keno_game("ORKENO", "Keno", 20),

        lotto("PAM6", "Match 6", mon_thu, 6, 49, {0, 2500, 100, 2}).with_jackpot(500'000, 1.05, 10'000),
        lotto("PAC5", "Cash 5", every_day, 5, 43, {0, 300, 10}).with_jackpot(100'000, 1.06, 1'000),
        pick("PAP3", "Pick 3", 3, {wild_ball()}),
        pick("PAP4", "Pick 4", 4, {wild_ball()}),
        Game("PAQNTO", "Quinto", every_day, cards(5),
             with_odds({{"5 of 5", 2598960, 100000},
                        {"4 of 5", 2598960 / 235.0, 100},
                        {"3 of 5", 2598960 / 9400.0, 5}})),

        lotto("TXLOT", "Lotto Texas", wed_sat, 6, 54, {0, 2000, 50, 3})
            .with_jackpot(5'000'000, 1.05, 250'000),
        lotto("TXTS", "Texas Two Step", mon_thu, 4, 35, {0, 1500, 50}, {{"Bonus Ball", ball(1, 35)}})
            .with_jackpot(200'000, 1.04, 1'000),
        Game("TXAON", "All or Nothing", every_day, numbers(12, 24),
             with_odds(matched_tiers(24, 12,
                                     {{12, 250000},
                                      {11, 500},
                                      {10, 50},
                                      {9, 5},
                                      {8, 2},
                                      {4, 2},
                                      {3, 5},
                                      {2, 50},
                                      {1, 500},
                                      {0, 250000}}))),
        pick("TXP3", "Pick 3", 3, {{"Fireball", digit_ball(), true}, {"Sum It Up", digit_sum()}}),
        pick("TXD4", "Daily 4", 4, {fireball()}),
        lotto("TXC5", "Cash Five", every_day, 5, 35, {25000, 350, 15}),

        pick("DC3", "DC 3", 3),
        pick("DC4", "DC 4", 4),
        pick("DC5", "DC 5", 5),
        Game("DCL10", "Lucky Ten", every_day, numbers(10, 40),
             with_odds(matched_tiers(40, 10, {{10, 100000}, {9, 2500}, {8, 250}, {7, 25}, {6, 5}, {0, 2}}),
                       "Prizes for a $1 play")),
    };
    for (auto& game : games)
        if (game.id == "FLLT" || game.id == "NYNUM" || game.id == "NYWIN4")
            game.catalogue_extra = 0;
    return games;
}

struct State {
    std::string name;
    std::string id;
    std::vector<std::string> cities;
    std::vector<std::string> games;
};

std::vector<State> const states = {
    {"Arizona",
     "AZ",
     {"Phoenix", "Tucson", "Mesa", "Flagstaff"},
     {"101", "113", "AZPICK", "AZF5", "AZP3", "AZTT"}},
    {"California",
     "CA",
     {"Los Angeles", "San Diego", "Fresno", "Sacramento"},
     {"101", "113", "CASL", "CAF5", "CA3", "CAD3", "CAD4"}},
    {"Colorado", "CO", {"Denver", "Pueblo", "Boulder"}, {"101", "113", "COLTP", "COC5", "COP3"}},
    {"Florida",
     "FL",
     {"Miami", "Tampa", "Orlando", "Jacksonville"},
     {"101", "113", "FLLT", "FLJT", "FLF5", "FLP3", "FLP4"}},
    {"Georgia", "GA", {"Atlanta", "Savannah", "Macon"}, {"101", "113", "GAKENO", "GAC3", "GAC4", "GAF5"}},
    {"Illinois",
     "IL",
     {"Chicago", "Peoria", "Springfield"},
     {"101", "113", "ILLOT", "ILLDL", "ILP3", "ILP4"}},
    {"Michigan",
     "MI",
     {"Detroit", "Grand Rapids", "Lansing", "Flint"},
     {"101", "113", "MIKENO", "MIPOKR", "MI47", "MIF5", "MID3", "MID4"}},
    {"Nebraska", "NE", {"Omaha", "Lincoln", "Kearney"}, {"101", "113", "NE2", "NEP3", "NEP5"}},
    {"New Jersey",
     "NJ",
     {"Newark", "Trenton", "Paterson", "Camden"},
     {"101", "113", "NJPK6", "NJC5", "NJP3", "NJP4", "NJQD"}},
    {"New York",
     "NY",
     {"Albany", "Buffalo", "Rochester", "Syracuse", "Brooklyn"},
     {"101", "113", "NYLOT", "NYC4L", "NYTK5", "NYNUM", "NYWIN4", "NYPK10", "NYCARD"}},
    {"Oregon", "OR", {"Portland", "Salem", "Eugene"}, {"101", "113", "ORMEGA", "OR4", "ORLL", "ORKENO"}},
    {"Pennsylvania",
     "PA",
     {"Philadelphia", "Pittsburgh", "Allentown", "Erie"},
     {"101", "113", "PAM6", "PAC5", "PAP3", "PAP4", "PAQNTO"}},
    {"Texas",
     "TX",
     {"Houston", "Dallas", "Austin", "El Paso"},
     {"101", "113", "TXLOT", "TXTS", "TXAON", "TXP3", "TXD4", "TXC5"}},
    {"Washington D.C.", "DC", {"Washington"}, {"101", "113", "DC3", "DC4", "DC5", "DCL10"}},
};

// ---- draws ----

bool draws_on(Game const& game, sys_days day) {
    if (game.weekdays.empty())
        return true;
    unsigned weekday = std::chrono::weekday(day).c_encoding();
    return std::find(game.weekdays.begin(), game.weekdays.end(), weekday) != game.weekdays.end();
}

sys_days draw_before(Game const& game, sys_days day) {
    do
        day -= std::chrono::days(1);
    while (!draws_on(game, day));
    return day;
}

sys_days draw_after(Game const& game, sys_days day) {
    do
        day += std::chrono::days(1);
    while (!draws_on(game, day));
    return day;
}

class DrawMaker {
  public:
    DrawMaker(std::uint64_t seed, Game const& game) : m_seed(seed), m_game(game) {}

    Draw make(sys_days day) const {
        Random random(Random::mix(m_seed, m_game.id, day.time_since_epoch().count()));
        Draw draw;
        draw.date = day;
        Items items = m_game.items(random);
        std::vector<std::string> parts = {joined(items)};
        long day_number = day.time_since_epoch().count();
        if (m_game.free_marker) {
            // The free-play marker, mostly at the end and now and then between the digits.
            if (day_number % 3 == 0)
                parts[0] += "-FREE";
            else if (day_number % 7 == 1)
                parts[0] = joined({items[0], items[1], "FREE", items[2], items[3]});
        }
        for (std::size_t i = 0; i < m_game.extras.size(); ++i) {
            Extra const& extra = m_game.extras[i];
            std::string value = extra.value(random, items);
            if (i == 0 && extra.sometimes_missing && day_number % 4 == 1) {
                parts.push_back("extraInfo");
                continue;
            }
            draw.extras[extra.label] = value;
            parts.push_back(extra.label + ": " + value);
        }
        draw.numbers = joined(parts, ',');
        if (m_game.jackpot_base > 0) {
            draw.won = won(day);
            draw.jackpot = jackpot_on(day);
            draw.next_jackpot = jackpot_on(draw_after(m_game, day));
        }
        return draw;
    }

    // The latest draws up to the day, newest first.
    std::vector<Draw> latest(sys_days today) const {
        std::vector<Draw> draws;
        sys_days day = draws_on(m_game, today) ? today : draw_before(m_game, today);
        for (int i = 0; i < draws_per_game; ++i, day = draw_before(m_game, day))
            draws.push_back(make(day));
        return draws;
    }

  private:
    bool won(sys_days day) const {
        Random random(Random::mix(m_seed, m_game.id + "/won", day.time_since_epoch().count()));
        return random.chance(m_game.weekdays.empty() ? 0.15 : 0.1);
    }

    // The jackpot grows with every draw since the last one that was won.
    long long jackpot_on(sys_days day) const {
        int rollovers = 0;
        for (sys_days before = draw_before(m_game, day); rollovers < 40 && !won(before);
             before = draw_before(m_game, before))
            ++rollovers;
        return rounded(m_game.jackpot_base * std::pow(m_game.jackpot_growth, rollovers), m_game.jackpot_step);
    }

    std::uint64_t m_seed;
    Game const& m_game;
};

// ---- files ----

void write_file(std::filesystem::path const& path, std::string const& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> location_text(Game const& game, Draw const& draw, Random& random,
                                         std::vector<State const*> const& runners) {
    State const& state = *runners[std::size_t(random.between(0, int(runners.size()) - 1))];
    std::string city = random.pick(state.cities);
    std::string place = runners.size() > 1 ? city + ", " + state.id : city;
    if (game.jackpot_base > 0 && draw.won)
        return "Jackpot won in " + place;
    if (random.chance(0.2))
        return "Top prize sold in " + place;
    return std::nullopt;
}

json catalogue_element(Game const& game, Draw const& latest) {
    Items parts = split(latest.numbers, ',');
    json element;
    element["@attributes"] = {{"game_id", game.id}, {"game_name", game.name}};
    element["lastdraw_date"] = us_date(latest.date);
    Items shown = {parts[0]};
    std::optional<std::pair<std::string, std::string>> extra;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "extraInfo")
            continue;
        if (int(i) - 1 == game.catalogue_extra) {
            auto const& label = game.extras[std::size_t(game.catalogue_extra)].label;
            extra = {label, latest.extras.at(label)};
            continue;
        }
        shown.push_back(parts[i]);
    }
    element["lastdraw_numbers"] = joined(shown, ',');
    element["nextdraw_date"] = us_date(draw_after(game, latest.date));
    if (game.jackpot_base > 0)
        element["jackpot"] = std::to_string(latest.next_jackpot);
    if (extra) {
        element["extraName"] = extra->first;
        element["extraNumbers"] = extra->second;
    }
    return element;
}

} // namespace

void generate_data(std::filesystem::path const& folder, std::uint64_t seed, sys_days today) {
    std::vector<Game> const games = all_games();
    std::map<std::string, json> elements;
    for (Game const& game : games) {
        std::vector<State const*> runners;
        for (State const& state : states)
            if (std::find(state.games.begin(), state.games.end(), game.id) != state.games.end())
                runners.push_back(&state);
        if (runners.empty())
            continue;

        DrawMaker maker(seed, game);
        std::vector<Draw> draws = maker.latest(today);
        json feed = json::array();
        for (std::size_t index = 0; index < draws.size(); ++index) {
            Draw const& draw = draws[index];
            std::string date = iso_date(draw.date);
            json record = {{"date", date}, {"lastDrawNumbers", draw.numbers}};
            if (game.jackpot_base > 0)
                record["nextJackpot"] = index < draws_with_payouts ? std::to_string(draw.next_jackpot) : "";
            feed.push_back(record);

            Random random(Random::mix(seed, game.id + "/payouts", draw.date.time_since_epoch().count()));
            std::filesystem::path dated = std::filesystem::path(game.id) / (date + ".txt");
            if (game.jackpot_base > 0 && game.jackpot_files)
                write_file(folder / "jackpots" / dated, std::to_string(draw.jackpot));
            if (index < draws_with_payouts) {
                // One draw of each jackpot game whose payouts are not out yet.
                json payouts =
                    game.jackpot_base > 0 && index == 7 ? json::array() : game.payouts(draw, random);
                write_file(folder / "payouts" / game.id / (date + ".json"), payouts.dump(2) + "\n");
            }
            if (auto text = location_text(game, draw, random, runners))
                write_file(folder / "locations" / dated, *text);
        }
        write_file(folder / "feeds" / (game.id + ".json"), feed.dump(2) + "\n");
        elements[game.id] = catalogue_element(game, draws.front());
    }

    json catalogue = json::array();
    for (State const& state : states) {
        json entry;
        entry["@attributes"] = {{"stateprov_name", state.name}, {"stateprov_id", state.id}};
        entry["game"] = json::array();
        for (auto const& id : state.games)
            entry["game"].push_back(elements.at(id));
        catalogue.push_back(entry);
    }
    write_file(folder / "states.json", catalogue.dump(2) + "\n");
}

} // namespace server
