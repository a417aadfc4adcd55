#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using testing_support::build_dir;

std::vector<json> run(testing_support::ServerProcess const& server, std::filesystem::path const& folder,
                      std::vector<std::string> const& lines) {
    return testing_support::run_script(server.url(), folder / "data", folder, lines);
}

bool shows_text(json const& dump, std::string const& text) {
    return testing_support::shows(dump["stage"],
                                  [&](json const& node) { return node.value("text", json()) == text; });
}

std::vector<std::string> open_my_numbers() {
    return {"settle",   "tap-text Powerball",  "settle",   "wait 600", "tap 287 45",
            "wait 400", "tap-text My Numbers", "wait 400", "settle"};
}

// A Powerball line typed on the pad of the real binary: matched on the game page, checked in the payouts
// overlay, found again after a restart, then deleted.
TEST(MyNumbersRoad, ALineIsSavedMatchedCheckedKeptAcrossARestartAndDeleted) {
    testing_support::ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    ASSERT_TRUE(server.started()) << server.log();
    testing_support::TempDir folder;
    auto tickets = folder.path() / "data" / "documents" / "tickets.json";

    auto lines = open_my_numbers();
    lines.push_back("tap-text Add Numbers");
    for (char const* number : {"2", "40", "41", "47", "66", "26"}) {
        for (char const* digit = number; *digit; ++digit)
            lines.push_back(std::string("tap-text ") + *digit);
        lines.push_back("tap-text Next");
    }
    for (char const* line : {"tap-text Save", "wait 100", "dump", "key back", "settle", "tap-text Powerball",
                             "settle", "wait 600", "dump", "tap 160 150", "settle", "wait 400", "dump"})
        lines.push_back(line);
    auto first = run(server, folder.path(), lines);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(json::parse(testing_support::read_file(tickets)),
              json::parse(R"({"101": [{"numbers": [2, 40, 41, 47, 66], "bonus": 26}]})"));
    EXPECT_EQ(first[0]["scenes"]["current"], "myNumbers");
    EXPECT_TRUE(testing_support::shows_text_beginning(first[1]["stage"], "Matched 5 + Powerball"));
    EXPECT_EQ(first[2]["scenes"]["overlay"], "payouts");
    EXPECT_TRUE(testing_support::shows(
        first[2]["stage"], [](json const& node) { return node.value("image", "") == "images/check.png"; }));

    // After a restart the line is there; its delete control ends the row under the game's name.
    auto again = open_my_numbers();
    for (char const* line : {"dump", "tap 298 146", "wait 100", "dump"})
        again.push_back(line);
    auto second = run(server, folder.path(), again);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(shows_text(second[0], "26"));
    EXPECT_FALSE(shows_text(second[1], "26"));
    EXPECT_EQ(json::parse(testing_support::read_file(tickets)), json::parse(R"({"101": []})"));
}

} // namespace
