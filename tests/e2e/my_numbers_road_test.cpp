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
    // New York's game page menu holds My Numbers below its games and the game's own pages: a drag brings
    // it up from beneath the banner.
    return {"settle",
            "tap-text Powerball",
            "settle",
            "wait 600",
            "tap 287 45",
            "wait 400",
            "drag 270 450 270 250 300",
            "wait 400",
            "tap-text My Numbers",
            "wait 400",
            "settle"};
}

// The pad's keys that type a line and save it.
void type_line(std::vector<std::string>& lines, std::vector<char const*> const& numbers) {
    lines.push_back("tap-text Add Numbers");
    for (char const* number : numbers) {
        for (char const* digit = number; *digit; ++digit)
            lines.push_back(std::string("tap-text ") + *digit);
        lines.push_back("tap-text Next");
    }
    lines.insert(lines.end(), {"tap-text Save", "wait 100"});
}

// Two Powerball lines typed on the pad of the real binary: the best matched on the game page and its prize
// checked in the payouts overlay; the first deleted, and after a restart the other found again.
TEST(MyNumbersRoad, LinesAreSavedMatchedCheckedDeletedAndFoundAgainAfterARestart) {
    testing_support::ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    ASSERT_TRUE(server.started()) << server.log();
    testing_support::TempDir folder;
    auto tickets = folder.path() / "data" / "documents" / "tickets.json";

    auto lines = open_my_numbers();
    type_line(lines, {"2", "40", "41", "47", "66", "26"});
    type_line(lines, {"5", "12", "40", "47", "60", "9"});
    lines.insert(lines.end(), {"dump", "key back", "settle", "tap-text Powerball", "settle", "wait 600",
                               "dump", "tap 160 150", "settle", "wait 400", "dump", "key back", "settle"});
    // The first line's delete control ends its row, the first under the game's name.
    auto reopen = open_my_numbers();
    lines.insert(lines.end(), reopen.begin() + 3, reopen.end());
    lines.insert(lines.end(), {"tap 298 146", "wait 100", "dump"});
    auto first = run(server, folder.path(), lines);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0]["scenes"]["current"], "myNumbers");
    EXPECT_TRUE(shows_text(first[0], "26") && shows_text(first[0], "60"));
    EXPECT_TRUE(testing_support::shows_text_beginning(first[1]["stage"], "Jackpot! $"));
    EXPECT_EQ(first[2]["scenes"]["overlay"], "payouts");
    EXPECT_TRUE(testing_support::shows(
        first[2]["stage"], [](json const& node) { return node.value("image", "") == "images/check.png"; }));
    EXPECT_EQ(first[3]["scenes"]["current"], "myNumbers");
    EXPECT_FALSE(shows_text(first[3], "26"));
    EXPECT_TRUE(shows_text(first[3], "60"));
    EXPECT_EQ(
        json::parse(testing_support::read_file(tickets)),
        json::parse(
            R"({"101": [{"numbers": [5, 12, 40, 47, 60], "bonus": 9, "from": "2026-12-19", "draws": 1}]})"));

    auto again = open_my_numbers();
    again.push_back("dump");
    auto second = run(server, folder.path(), again);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(shows_text(second[0], "60"));
    EXPECT_FALSE(shows_text(second[0], "26"));
}

} // namespace
