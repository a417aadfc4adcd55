#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

enum class GameKind {
    numbers, // different numbers from one drum
    digits,  // digits 0-9, each from its own drum, in order
    spots,   // keno: many drawn, the player picks a few spots
};

struct NumberRange {
    int count = 0;
    int min = 0;
    int max = 0;
};

struct BonusRule {
    std::string name; // as the draws label it: "Powerball", "Cash Ball", "Bonus"
    int min = 0;
    int max = 0;
    // Drawn from the main drum after the main numbers, so never one of them (NY Lotto's bonus).
    bool same_drum = false;
};

struct MultiplierRule {
    std::string name; // "Power Play", "Megaplier", "XTRA"
    std::vector<int> values;
    // Bought per line; otherwise every ticket carries it.
    bool option = false;
    double price = 0;
};

// One prize a game pays. Which members key it depends on the game's kind.
struct PrizeTier {
    int main = 0;                       // numbers and spots: main numbers matched
    std::optional<int> bonus;           // numbers games with a bonus: 0 or 1
    std::string play;                   // digits: "Straight", "Box", "Straight/Box", "Combo", "Front Pair"...
    int ways = 0;                       // Box and Straight/Box: the distinct orders of the drawn digits
    std::string match;                  // Straight/Box: "Straight" or "Box", the half that won
    int spots = 0;                      // spots: how many the player picked
    std::optional<double> prize;        // dollars for a play at the era's price
    std::optional<double> option_prize; // a fixed amount with the multiplier option instead of the product
    bool jackpot = false;
    bool parimutuel = false;
    std::string prize_text; // a prize that is no amount: "$1,000 a Day for Life"
    std::string name;
};

struct DrawSchedule {
    std::vector<std::string> days;                          // "Mon".."Sun"
    std::string time;                                       // "22:59", when the game has one draw a day
    std::vector<std::pair<std::string, std::string>> times; // per draw name, in the day's order
    std::string time_zone;                                  // IANA name
};

// The rules of a game from one date on.
struct RulesEra {
    std::string from; // YYYY-MM-DD, the first draw under these rules
    GameKind kind = GameKind::numbers;
    NumberRange main;
    std::optional<NumberRange> pick; // spots: how many spots a player may pick
    std::optional<BonusRule> bonus;
    std::optional<MultiplierRule> multiplier;
    double price = 0;
    std::vector<std::string> draws; // the names of a day's draws, for games drawn more than once a day
    std::optional<DrawSchedule> schedule;
    std::vector<PrizeTier> tiers;
};

struct GameRules {
    std::string gameId;
    std::string name;
    std::vector<RulesEra> eras; // oldest first
    // The first year whose draws the server publishes; nothing where it does not say.
    std::optional<int> first_year;

    // The era a draw of that date was played under; nothing before the first era or for a date of
    // another shape.
    RulesEra const* era_on(std::string_view date) const;
};

// Real rules have a few eras of a few dozen tiers; more than this is no rules document.
inline constexpr std::size_t max_rules_eras = 40;
inline constexpr std::size_t max_rules_tiers = 200;

// The rules document as served; nothing when it is not one. An era that breaks its own shape (a range
// upside down, more numbers than its drum holds) is left out, so no line is ever checked by it.
std::optional<GameRules> parse_rules(nlohmann::json const& document);

} // namespace data
