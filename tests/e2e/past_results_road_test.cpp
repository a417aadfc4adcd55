#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using nlohmann::json;
using testing_support::build_dir;
using testing_support::find_text;
using testing_support::source_dir;

auto const published = source_dir() / "server" / "tests" / "fixtures" / "published";

// A draw of New York's Powerball file: the date as YYYY-MM-DD, five white balls and the Powerball.
struct FileDraw {
    std::string date;
    std::vector<int> main;
    int bonus = 0;
};

std::vector<FileDraw> file_draws() {
    std::ifstream in(published / "powerball.csv");
    std::vector<FileDraw> draws;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string date, numbers;
        std::getline(fields, date, ',');
        std::getline(fields, numbers, ',');
        int month = 0, day = 0, year = 0;
        std::sscanf(date.c_str(), "%d/%d/%d", &month, &day, &year);
        char iso[16];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
        FileDraw draw{iso, {}, 0};
        std::istringstream items(numbers);
        for (int number; items >> number;)
            draw.main.push_back(number);
        draw.bonus = draw.main.back();
        draw.main.pop_back();
        draws.push_back(draw);
    }
    std::sort(draws.begin(), draws.end(), [](auto const& a, auto const& b) { return a.date > b.date; });
    return draws;
}

// What the statistics' table says of a number, counted here from the file's draws, newest first.
std::string said(int number, std::vector<std::vector<int>> const& draws) {
    int drawn = 0;
    std::optional<std::size_t> ago;
    for (std::size_t i = 0; i < draws.size(); ++i)
        if (std::count(draws[i].begin(), draws[i].end(), number)) {
            ++drawn;
            ago = ago.value_or(i);
        }
    std::string text =
        std::to_string(number) + ": drawn " + (drawn == 1 ? "once" : std::to_string(drawn) + " times");
    if (!ago)
        return text;
    if (*ago == 0)
        return text + ", last in the latest draw";
    return text + ", last " + std::to_string(*ago) + (*ago == 1 ? " draw ago" : " draws ago");
}

// Every text of a dumped display tree, in drawing order.
void collect_texts(json const& node, std::vector<std::string>& texts) {
    if (node.contains("text"))
        texts.push_back(node["text"]);
    for (auto const& child : node.value("children", json::array()))
        collect_texts(child, texts);
}

// The rows of the statistics' table under its heading, up to the next heading or the end.
std::vector<std::string> table_under(std::vector<std::string> const& texts, std::string const& heading) {
    auto at = std::find(texts.begin(), texts.end(), heading);
    std::vector<std::string> rows;
    for (auto it = at == texts.end() ? at : at + 1;
         it != texts.end() && it->find(": drawn ") != std::string::npos; ++it)
        rows.push_back(*it);
    return rows;
}

// New York's published Powerball draws imported and published by tarnwick-server, served by it and read
// by the headless app's Past Results and Statistics.
class PastResultsRoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string command = (build_dir() / "tarnwick-server").string() + " import --data " +
                              m_data.string() + " --today 2027-01-03 " +
                              (published / "powerball.csv").string() + " > " +
                              (m_run.path() / "import.txt").string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::read_file(m_run.path() / "import.txt");
    }

    std::vector<json> run(std::vector<std::string> const& lines) {
        testing_support::ServerProcess server({"--data", (m_data / "site").string()});
        EXPECT_TRUE(server.started()) << server.log();
        return testing_support::run_script(server.url(), m_run.path() / ("app-" + std::to_string(++m_runs)),
                                           m_run.path(), lines);
    }

    testing_support::TempDir m_run;
    int m_runs = 0;
    std::filesystem::path m_data = m_run.path() / "results";
};

TEST_F(PastResultsRoad, ReachesTheFilesFirstYearCountsItsDrawsAndNamesTheNextDraw) {
    auto draws = file_draws();
    ASSERT_EQ(draws.front().date, "2023-01-28");
    ASSERT_EQ(draws.back().date, "2012-01-18");
    // Sunday 29 January 2023 at noon in New York (17:00 UTC), the day after the file's latest draw: the
    // next is Monday's at 10:59 PM there, on the phone's clock (UTC here) Tuesday at 3:59 AM.
    std::tm noon{};
    noon.tm_year = 2023 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 29;
    noon.tm_hour = 17;
    auto move = std::to_string(static_cast<long long>(timegm(&noon) - std::time(nullptr)));
    std::vector<std::string> const open_menu = {"tap 287 45", "wait 400"};
    std::vector<std::string> lines = {"settle", "clock " + move, "wait 60000", "tap-text Powerball",
                                      "settle", "dump"};
    lines.insert(lines.end(), open_menu.begin(), open_menu.end());
    lines.insert(lines.end(),
                 {"tap-text Past Results", "wait 400", "settle", "tap-text Go to Date", "wait 100"});
    // From 2023 back to 2012, the first year the server has; a step more stays there.
    for (int step = 0; step < 12; ++step)
        lines.push_back("tap-text <");
    lines.insert(lines.end(), {"tap-text Jan", "wait 100", "settle", "wait 100", "dump", "tap 33 45",
                               "wait 400", "settle"});
    lines.insert(lines.end(), open_menu.begin(), open_menu.end());
    // New York's menu lists its games first: the entries below them come up with a drag.
    lines.insert(lines.end(), {"drag 270 450 270 250 300", "wait 400", "tap-text Statistics", "wait 400",
                               "settle", "tap-text All", "wait 100", "settle", "dump"});
    auto dumps = run(lines);
    ASSERT_EQ(dumps.size(), 3u);

    EXPECT_EQ(dumps[0]["scenes"]["current"], "gamePage");
    EXPECT_TRUE(find_text(dumps[0]["stage"], "Tuesday 3:59 AM"));

    auto const& past = dumps[1];
    ASSERT_EQ(past["scenes"]["current"], "pastResults");
    for (auto text : {"January 2012", "Saturday, January 28, 2012", "Wednesday, January 18, 2012"})
        EXPECT_TRUE(find_text(past["stage"], text)) << text;
    std::string years;
    for (auto const& transfer : past["transfers"])
        if (std::string url = transfer["url"]; url.find("history.php") != std::string::npos)
            years += url.substr(url.size() - 4) + " ";
    EXPECT_NE(years.find("2012"), std::string::npos) << years;
    EXPECT_EQ(years.find("2011"), std::string::npos) << years;

    // The current rules hold from 2021-08-23: the window of all their draws holds the file's last three.
    auto const& statistics = dumps[2];
    ASSERT_EQ(statistics["scenes"]["current"], "statistics");
    std::vector<std::vector<int>> main, bonus;
    for (auto const& draw : draws)
        if (draw.date >= "2021-08-23") {
            main.push_back(draw.main);
            bonus.push_back({draw.bonus});
        }
    ASSERT_EQ(main.size(), 3u);
    EXPECT_TRUE(testing_support::shows_text_beginning(statistics["stage"], "3 draws: "));
    std::vector<std::string> texts, main_rows, bonus_rows;
    collect_texts(statistics["stage"], texts);
    for (int number = 1; number <= 69; ++number)
        main_rows.push_back(said(number, main));
    for (int number = 1; number <= 26; ++number)
        bonus_rows.push_back(said(number, bonus));
    EXPECT_EQ(table_under(texts, "Numbers, number by number"), main_rows);
    EXPECT_EQ(table_under(texts, "Powerball, number by number"), bonus_rows);
    EXPECT_EQ(statistics["native"]["alerts"], json::array());
}

} // namespace
