#include "data/alert_checks.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Powerball's rules with a few of its fixed prizes.
data::GameRules powerball_rules() {
    return *data::parse_rules(json::parse(R"({"version": 1, "gameId": "101", "name": "Powerball", "eras": [
        {"from": "2021-08-23", "kind": "numbers", "main": {"count": 5, "min": 1, "max": 69},
         "bonus": {"name": "Powerball", "min": 1, "max": 26, "drum": "own"}, "price": 2,
         "tiers": [{"main": 5, "bonus": 1, "jackpot": true}, {"main": 3, "bonus": 1, "prize": 100},
                   {"main": 3, "bonus": 0, "prize": 7}, {"main": 0, "bonus": 1, "prize": 4}]}]})"));
}

data::GameFeed feed_with_new_draw(std::string jackpot = "500000000") {
    return {{"2026-12-21", "11-21-27-36-62,Powerball: 24,Power Play: 2x", jackpot},
            {"2026-12-19", "02-40-41-47-66,Powerball: 26,Power Play: 5x", "450000000"}};
}

data::AlertCheck powerball(data::GameAlerts wanted, std::vector<std::optional<data::TicketLine>> lines = {}) {
    data::AlertCheck check;
    check.gameId = "101";
    check.gameName = "Powerball";
    check.wanted = wanted;
    check.seen = data::SeenMark{"2026-12-19", 450e6};
    check.feed = feed_with_new_draw();
    check.rules = powerball_rules();
    check.lines = std::move(lines);
    return check;
}

std::vector<std::string> texts(data::AlertCheckResult const& result) {
    std::vector<std::string> shown;
    for (auto const& alert : result.alerts) {
        EXPECT_EQ(alert.gameId, "101");
        shown.push_back(alert.text);
    }
    return shown;
}

data::GameAlerts everything() {
    return {.newResults = true, .jackpotOver = 500e6, .numbersWon = true};
}

TEST(AlertChecks, WhatFiresForANewDraw) {
    data::TicketLine three_and_bonus{{11, 21, 27, 1, 2}, 24};
    data::TicketLine nothing{{1, 2, 3, 4, 5}, 1};
    data::TicketLine later{{11, 21, 27, 36, 62}, 24, "", false, "2026-12-23", 1};
    struct Case {
        char const* name;
        data::AlertCheck check;
        std::vector<std::string> expected;
    };
    auto jackpot_already_over = powerball(everything());
    jackpot_already_over.seen->jackpot = 520e6;
    auto no_new_draw = powerball(everything(), {three_and_bonus});
    no_new_draw.seen->date = "2026-12-21";
    no_new_draw.seen->jackpot = 300e6;
    auto no_jackpot_seen = powerball({.jackpotOver = 500e6});
    no_jackpot_seen.seen->jackpot.reset();
    auto jackpot_below = powerball({.jackpotOver = 750e6});
    auto without_rules = powerball({.numbersWon = true}, {three_and_bonus});
    without_rules.rules.reset();
    without_rules.payouts["2026-12-21"] = {{.match = "3 + Powerball", .prize = 100.0}};
    Case cases[] = {
        {"all three",
         powerball(everything(), {nothing, three_and_bonus}),
         {"Powerball: 11 21 27 36 62 + 24", "Powerball jackpot: $500 Million",
          "Your Powerball line matched 3 + Powerball: $100"}},
        {"nothing chosen", powerball({}, {three_and_bonus}), {}},
        {"a jackpot that was over the line already",
         jackpot_already_over,
         {"Powerball: 11 21 27 36 62 + 24"}},
        {"no draw since, and the jackpot crossing the line",
         no_new_draw,
         {"Powerball jackpot: $500 Million"}},
        {"a jackpot not seen before", no_jackpot_seen, {"Powerball jackpot: $500 Million"}},
        {"a jackpot below the line", jackpot_below, {}},
        {"lines that won nothing or are for later draws",
         powerball({.numbersWon = true}, {nothing, later}),
         {}},
        {"a prize from the draw's payouts",
         without_rules,
         {"Your Powerball line matched 3 + Powerball: $100"}},
        {"the jackpot won",
         powerball({.numbersWon = true}, {data::TicketLine{{62, 36, 27, 21, 11}, 24}}),
         {"Your Powerball line won the jackpot"}},
    };
    for (auto const& [name, check, expected] : cases) {
        SCOPED_TRACE(name);
        auto result = data::check_alerts(check);
        EXPECT_EQ(texts(result), expected);
        EXPECT_EQ(result.seen, (data::SeenMark{"2026-12-21", 500e6}));
    }
}

TEST(AlertChecks, AFirstCheckOnlyMarksWhatItSees) {
    auto check = powerball(everything(), {data::TicketLine{{11, 21, 27, 1, 2}, 24}});
    check.seen.reset();
    auto result = data::check_alerts(check);
    EXPECT_TRUE(result.alerts.empty());
    EXPECT_EQ(result.seen, (data::SeenMark{"2026-12-21", 500e6}));
}

// A feed that failed, or holds only records without a date, moves nothing on; an older feed than the one
// seen (a server's stale copy) never moves the mark back.
TEST(AlertChecks, AFeedWithNothingNewerLeavesTheMark) {
    auto empty = powerball(everything());
    empty.feed.clear();
    EXPECT_FALSE(data::check_alerts(empty).seen);
    auto undated = powerball(everything());
    undated.feed = {{"", "1-2-3", "5"}, {"12/21/2026", "1-2-3", std::nullopt}};
    EXPECT_FALSE(data::check_alerts(undated).seen);
    auto stale = powerball(everything());
    stale.seen->date = "2026-12-23";
    auto result = data::check_alerts(stale);
    EXPECT_EQ(texts(result), std::vector<std::string>{"Powerball jackpot: $500 Million"});
    EXPECT_EQ(result.seen->date, "2026-12-23");
}

TEST(AlertChecks, ResultsTextsOfOtherDraws) {
    struct Case {
        char const* gameId;
        char const* numbers;
        char const* expected;
    };
    Case cases[] = {
        {"NYP3", "4-0-4", "Game: 4 0 4"},
        {"NYCARD", "10H-QS-3D", "Game: 10H QS 3D"},
        {"101", "", ""},
    };
    for (auto const& [gameId, numbers, expected] : cases) {
        SCOPED_TRACE(gameId);
        EXPECT_EQ(data::results_text("Game", {"2026-12-21", numbers, std::nullopt}, gameId), expected);
    }
}

TEST(AlertChecks, SeenMarksReadBackAndToleratePoorEntries) {
    json record = json::object();
    data::set_seen_mark(record, "101", {"2026-12-21", 500e6});
    data::set_seen_mark(record, "NYP3", {"2026-12-20", std::nullopt});
    EXPECT_EQ(data::seen_mark(record, "101"), (data::SeenMark{"2026-12-21", 500e6}));
    EXPECT_EQ(data::seen_mark(record, "NYP3"), (data::SeenMark{"2026-12-20", std::nullopt}));
    for (auto const& poor : {json(nullptr), json::array(), json{{"101", 5}}, json{{"101", {{"date", 5}}}},
                             json{{"101", {{"date", "21/12/2026"}}}}}) {
        SCOPED_TRACE(poor.dump());
        EXPECT_FALSE(data::seen_mark(poor, "101"));
    }
    EXPECT_EQ(data::seen_mark(json{{"101", {{"date", "2026-12-21"}, {"jackpot", "big"}}}}, "101"),
              (data::SeenMark{"2026-12-21", std::nullopt}));
}

} // namespace
