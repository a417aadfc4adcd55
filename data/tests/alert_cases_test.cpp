#include "data/alert_checks.h"
#include "data/tickets.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The cases the service worker's matcher is held to as well (web/tests/alerts_worker.test.mjs): the app's
// checks give each case's texts.
TEST(AlertCases, TheAppsChecksGiveEachCasesAlerts) {
    auto all = json::parse(
        testing_support::read_file(testing_support::source_dir() / "data/tests/alert_cases.json"));
    for (auto const& each : all.at("cases")) {
        SCOPED_TRACE(each.at("name").get<std::string>());
        data::AlertCheck check;
        check.gameId = each.value("gameId", "101");
        check.gameName = each.value("gameName", "Powerball");
        auto const& wanted = each.at("wanted");
        check.wanted.newResults = wanted.value("newResults", false);
        check.wanted.numbersWon = wanted.value("numbersWon", false);
        if (wanted.contains("jackpotOver"))
            check.wanted.jackpotOver = wanted.at("jackpotOver").get<double>();
        auto seen = each.value("seen", json{{"date", "2026-12-19"}, {"jackpot", 450e6}});
        if (!seen.is_null())
            check.seen = data::seen_mark(json{{check.gameId, seen}}, check.gameId);
        check.feed = data::parse_game_feed(each.value("feed", all.at("feed")));
        if (each.value("rules", true))
            check.rules = data::parse_rules(all.at("rules"));
        for (auto const& line : each.value("lines", json::array()))
            check.lines.push_back(data::parse_line(line));
        if (each.value("payouts", true))
            for (auto const& draw : check.feed)
                check.payouts[draw.date] = data::parse_payouts(all.at("payouts"));
        std::vector<std::string> texts;
        for (auto const& alert : data::check_alerts(check).alerts)
            texts.push_back(alert.text);
        EXPECT_EQ(texts, each.at("alerts").get<std::vector<std::string>>());
    }
}

} // namespace
