#include "data/payouts.h"
#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using testing_support::build_dir;

int feed_transfers(json const& dump, std::string const& gameId) {
    auto const& all = dump["transfers"];
    return int(std::count_if(all.begin(), all.end(), [&](json const& t) {
        return t["url"].get<std::string>().ends_with("/lottery/gamepage.php?gameId=" + gameId);
    }));
}

// The alpha of the dump's dim layer: the black rectangle over the whole content of the game page's view.
double dim_alpha(json const& dump) {
    for (auto const& node : dump["stage"]["children"][0]["children"][0]["children"][0]["children"])
        if (node["type"] == "rect" && node["fill"] == json::array({0, 0, 0, 1}) &&
            node["bounds"] == json::array({0, 0, dump["content"]["width"], dump["content"]["height"]}))
            return node["alpha"];
    return -1;
}

// The real binary, headless, on the single-state package against the sample server, over a fresh data
// folder: the script's lines, each "dump" line writing the next of the dumps given back.
std::vector<json> run_road(std::vector<std::string> const& lines) {
    testing_support::ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    EXPECT_TRUE(server.started()) << server.log();
    testing_support::TempDir run;
    return testing_support::run_script(server.url(), run.path() / "data", run.path(), lines);
}

// The real binary, headless, on the single-state package against the sample server: from the state page to
// Powerball's page and back by the hardware back key, twice in one run.
TEST(GamePageRoad, TheFirstVisitAfterStartRefetchesTheFeedOnceAndTheBackKeyReturnsWithoutAnInterstitial) {
    auto dumps = run_road({"settle", "dump", "tap-text Powerball", "settle", "dump", "key back", "settle",
                           "dump", "tap-text Powerball", "settle", "dump"});
    ASSERT_EQ(dumps.size(), 4u);
    ASSERT_EQ(dumps[0]["scenes"]["current"], "statePage");
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dumps[i]["scenes"]["current"], "gamePage");
        EXPECT_EQ(dumps[i]["scenes"]["existing"], json::array({"gamePage"}));
        EXPECT_EQ(dumps[i]["context"]["reloadTrue"], false);
    }
    EXPECT_EQ(feed_transfers(dumps[1], "101"), feed_transfers(dumps[0], "101") + 1);
    EXPECT_EQ(feed_transfers(dumps[3], "101"), feed_transfers(dumps[2], "101"));

    EXPECT_EQ(dumps[2]["scenes"]["current"], "statePage");
    EXPECT_EQ(dumps[2]["scenes"]["existing"], json::array({"statePage"}));
    EXPECT_EQ(dumps[2]["ads"]["interstitialVisible"], false);
    EXPECT_EQ(dumps[2]["context"]["pageLoads"], dumps[1]["context"]["pageLoads"].get<int>() + 1);
    EXPECT_EQ(dumps[3]["native"]["alerts"], json::array());
}

// Up the whole road to a draw's payouts and down again: the overlay lists what the draw's file holds over
// the dimmed page, a tap closes it, and the back key then leaves the game page.
TEST(GamePageRoad, ATapOnTheFirstDrawShowsItsPayoutsUntilATapAndTheBackKeyThenLeaves) {
    auto feed = json::parse(testing_support::read_file(build_dir() / "sample-data" / "feeds" / "101.json"));
    std::string date = feed.at(0).at("date");
    auto payouts = json::parse(
        testing_support::read_file(build_dir() / "sample-data" / "payouts" / "101" / (date + ".json")));
    auto dumps = run_road({"settle", "tap-text Powerball", "settle", "tap 160 150", "settle", "dump",
                           "tap 8 284", "settle", "dump", "key back", "settle", "dump"});
    ASSERT_EQ(dumps.size(), 3u);

    auto const& up = dumps[0];
    EXPECT_EQ(up["scenes"],
              json({{"current", "gamePage"}, {"overlay", "payouts"}, {"existing", {"gamePage", "payouts"}}}));
    EXPECT_DOUBLE_EQ(dim_alpha(up), 0.5);
    auto const& stage = up["stage"];
    EXPECT_TRUE(testing_support::find_text(stage, "Payouts: " + date));
    for (auto column : {"Match", "Prize", "Winners"})
        EXPECT_TRUE(testing_support::find_text(stage, column)) << column;
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        auto const& count = payouts.at(i).at("num_winners");
        // Counts show with thousands apart.
        auto winners = testing_support::find_text(
            stage, data::winners_text(count.is_number() ? data::PayoutValue(count.get<double>())
                                                        : data::PayoutValue(count.get<std::string>())));
        auto match = testing_support::find_text(stage, payouts.at(i).at("match"));
        ASSERT_TRUE(winners && match);
        EXPECT_NEAR(winners->center().y, match->center().y, 0.5) << "on one row";
    }

    auto const& closed = dumps[1];
    EXPECT_EQ(closed["scenes"], json({{"current", "gamePage"}, {"overlay", ""}, {"existing", {"gamePage"}}}));
    EXPECT_DOUBLE_EQ(dim_alpha(closed), 0);
    EXPECT_EQ(closed["native"]["alerts"], json::array());

    EXPECT_EQ(dumps[2]["scenes"]["current"], "statePage");
    EXPECT_EQ(dumps[2]["scenes"]["existing"], json::array({"statePage"}));
}

} // namespace
