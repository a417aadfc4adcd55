#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;
using testing_support::build_dir;

json read_json(std::filesystem::path const& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// The real binary, headless, on the single-state package, against the real sample server.
TEST(FirstStart, EndsOnTheStatePageWithSettingsSavedAndEachGamePrefetchedOnce) {
    testing_support::ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    ASSERT_TRUE(server.started()) << server.log();
    testing_support::TempDir run;
    auto script = run.path() / "first-start.txt";
    auto dump = run.path() / "dump.json";
    std::ofstream(script) << "settle\ndump " << dump.string() << "\n";

    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / "state").string() + " --data " +
                          (run.path() / "data").string() + " --server " + server.url() + " --script " +
                          script.string() + " > " + (run.path() / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto state = read_json(dump);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["scenes"]["current"], "statePage");
    auto build = read_json(build_dir() / "packages" / "state" / "build-settings.json");
    std::string defaultState = build["State"];
    std::erase(defaultState, ' ');
    std::erase(defaultState, '.');
    EXPECT_EQ(state["context"]["State"], defaultState);
    EXPECT_EQ(state["native"]["alerts"], json::array());

    auto settings = read_json(run.path() / "data" / "documents" / "settings.json");
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(settings["stateName"], build["State"]);
    auto const& games = settings["menuInfo"];
    ASSERT_TRUE(games.is_array());
    ASSERT_FALSE(games.empty());

    // Before the routing's own catalogue download (no catalogue was cached): the context's catalogue
    // download, then exactly one feed download per game, in list order.
    auto const& transfers = state["transfers"];
    ASSERT_TRUE(transfers.is_array());
    std::size_t routing = 1;
    while (routing < transfers.size() && transfers[routing]["file"] != "states.rss")
        ++routing;
    ASSERT_LT(routing, transfers.size()) << transfers.dump();
    EXPECT_EQ(transfers[0]["file"], "states.rss");
    ASSERT_EQ(routing, games.size() + 1) << transfers.dump();
    for (std::size_t i = 0; i < games.size(); ++i) {
        std::string id = games[i]["gameId"];
        auto const& transfer = transfers[i + 1];
        EXPECT_EQ(transfer["kind"], "download");
        EXPECT_EQ(transfer["file"], id + ".rss");
        EXPECT_EQ(transfer["url"], server.url() + "/lottery/gamepage.php?gameId=" + id);
        EXPECT_EQ(transfer["status"], "ok") << id;
        EXPECT_TRUE(std::filesystem::exists(run.path() / "data" / "caches" / (id + ".rss"))) << id;
    }
}

} // namespace
