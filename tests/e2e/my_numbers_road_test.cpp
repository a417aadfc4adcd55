#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using testing_support::build_dir;

// Runs the real binary, headless, on the single-state package against the server, over the data folder
// given: the script's lines, each "dump" line writing the next of the dumps given back.
std::vector<json> run(testing_support::ServerProcess const& server, std::filesystem::path const& folder,
                      std::vector<std::string> const& lines) {
    static int runs = 0;
    auto name = "run" + std::to_string(++runs);
    auto dump = [&](std::size_t i) { return (folder / (name + "-" + std::to_string(i) + ".json")).string(); };
    auto script = folder / (name + ".txt");
    std::size_t dumps = 0;
    {
        std::ofstream out(script);
        for (auto const& line : lines)
            out << (line == "dump" ? "dump " + dump(dumps++) : line) << "\n";
    }
    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / "state").string() + " --data " +
                          (folder / "data").string() + " --server " + server.url() + " --script " +
                          script.string() + " > " + (folder / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testing_support::read_file(folder / "out.txt");
    std::vector<json> result;
    for (std::size_t i = 0; i < dumps; ++i)
        result.push_back(json::parse(testing_support::read_file(dump(i)), nullptr, false));
    return result;
}

// Whether a shown node of the dump's stage matches.
bool shows(json const& dump, std::function<bool(json const&)> const& match) {
    std::function<bool(json const&)> search = [&](json const& node) {
        if (node.value("visible", true) == false)
            return false;
        if (match(node))
            return true;
        if (node.contains("children"))
            for (auto const& child : node["children"])
                if (search(child))
                    return true;
        return false;
    };
    return search(dump["stage"]);
}

bool shows_text_beginning(json const& dump, std::string const& start) {
    return shows(dump, [&](json const& node) {
        return node.contains("text") && node["text"].is_string() &&
               node["text"].get<std::string>().starts_with(start);
    });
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
    EXPECT_TRUE(shows_text_beginning(first[1], "Matched 5 + Powerball"));
    EXPECT_EQ(first[2]["scenes"]["overlay"], "payouts");
    EXPECT_TRUE(
        shows(first[2], [](json const& node) { return node.value("image", "") == "images/check.png"; }));

    // After a restart the line is there; its delete control ends the row under the game's name.
    auto again = open_my_numbers();
    for (char const* line : {"dump", "tap 298 146", "wait 100", "dump"})
        again.push_back(line);
    auto second = run(server, folder.path(), again);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(shows(second[0], [](json const& node) { return node.value("text", json()) == "26"; }));
    EXPECT_FALSE(shows(second[1], [](json const& node) { return node.value("text", json()) == "26"; }));
    EXPECT_EQ(json::parse(testing_support::read_file(tickets)), json::parse(R"({"101": []})"));
}

} // namespace
