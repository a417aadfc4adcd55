#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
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

// The real binary, headless, on the single-state package against the sample server: from the state page to
// Powerball's page and back by the hardware back key, twice in one run.
TEST(GamePageRoad, TheFirstVisitAfterStartRefetchesTheFeedOnceAndTheBackKeyReturnsWithoutAnInterstitial) {
    testing_support::ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    ASSERT_TRUE(server.started()) << server.log();
    testing_support::TempDir run;
    auto dump = [&](int i) { return (run.path() / ("dump" + std::to_string(i) + ".json")).string(); };
    auto script = run.path() / "road.txt";
    std::ofstream(script) << "settle\ndump " << dump(0) << "\ntap-text Powerball\nsettle\ndump " << dump(1)
                          << "\nkey back\nsettle\ndump " << dump(2) << "\ntap-text Powerball\nsettle\ndump "
                          << dump(3) << "\n";
    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / "state").string() + " --data " +
                          (run.path() / "data").string() + " --server " + server.url() + " --script " +
                          script.string() + " > " + (run.path() / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::read_file(run.path() / "out.txt");

    std::vector<json> dumps;
    for (int i = 0; i < 4; ++i)
        dumps.push_back(json::parse(testing_support::read_file(dump(i)), nullptr, false));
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

} // namespace
