#include "server/generator.h"

#include "server/draw_check.h"
#include "server/routes.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using testing_support::read_file;

using nlohmann::json;
using std::chrono::sys_days;

sys_days const today = std::chrono::year(2026) / 12 / 20;

json read_json(std::filesystem::path const& path) {
    return json::parse(read_file(path));
}

std::vector<std::string> split(std::string const& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

bool all_digits(std::string const& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

sys_days parse_iso(std::string const& date) {
    auto pieces = split(date, '-');
    return std::chrono::year(std::stoi(pieces[0])) / std::stoi(pieces[1]) / std::stoi(pieces[2]);
}

sys_days parse_us(std::string const& date) {
    auto pieces = split(date, '/');
    return std::chrono::year(std::stoi(pieces[2])) / std::stoi(pieces[0]) / std::stoi(pieces[1]);
}

bool is_card(std::string const& item) {
    return item.size() >= 2 && std::string("HCSD").find(item.back()) != std::string::npos;
}

// The generated folder, made once for all tests of this program.
class GeneratedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<testing_support::TempDir>();
        server::generate_data(s_folder->path(), 1, today);
        s_catalogue = read_json(s_folder->path() / "states.json");
        for (auto const& state : s_catalogue)
            for (auto const& game : state["game"]) {
                std::string id = game["@attributes"]["game_id"];
                s_runners[id].push_back(state["@attributes"]["stateprov_name"]);
                if (!s_feeds.count(id))
                    s_feeds[id] = read_json(s_folder->path() / "feeds" / (id + ".json"));
            }
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::filesystem::path path(std::string const& relative) { return s_folder->path() / relative; }

    // Every draw of every game, with its game id.
    template <class Visit> static void each_draw(Visit visit) {
        for (auto const& [id, feed] : s_feeds)
            for (auto const& record : feed)
                visit(id, record);
    }

    inline static std::unique_ptr<testing_support::TempDir> s_folder;
    inline static json s_catalogue;
    inline static std::map<std::string, json> s_feeds;
    inline static std::map<std::string, std::vector<std::string>> s_runners;
};

TEST_F(GeneratedData, TheCatalogueListsRealStatesWithFourToTenGamesEach) {
    static std::set<std::string> const real = {
        "Alabama",     "Alaska",       "Arizona",        "Arkansas",       "California",    "Colorado",
        "Connecticut", "Delaware",     "Florida",        "Georgia",        "Hawaii",        "Idaho",
        "Illinois",    "Indiana",      "Iowa",           "Kansas",         "Kentucky",      "Louisiana",
        "Maine",       "Maryland",     "Massachusetts",  "Michigan",       "Minnesota",     "Mississippi",
        "Missouri",    "Montana",      "Nebraska",       "Nevada",         "New Hampshire", "New Jersey",
        "New Mexico",  "New York",     "North Carolina", "North Dakota",   "Ohio",          "Oklahoma",
        "Oregon",      "Pennsylvania", "Rhode Island",   "South Carolina", "South Dakota",  "Tennessee",
        "Texas",       "Utah",         "Vermont",        "Virginia",       "Washington",    "West Virginia",
        "Wisconsin",   "Wyoming",      "Washington D.C."};
    ASSERT_TRUE(s_catalogue.is_array());
    EXPECT_GE(s_catalogue.size(), 12u);
    std::set<std::string> names, ids;
    for (auto const& state : s_catalogue) {
        std::string name = state["@attributes"]["stateprov_name"];
        EXPECT_TRUE(real.count(name)) << name;
        names.insert(name);
        ids.insert(state["@attributes"]["stateprov_id"].get<std::string>());
        EXPECT_GE(state["game"].size(), 4u) << name;
        EXPECT_LE(state["game"].size(), 10u) << name;
    }
    EXPECT_EQ(names.size(), s_catalogue.size());
    EXPECT_EQ(ids.size(), s_catalogue.size());
    EXPECT_TRUE(names.count("New York"));
    EXPECT_TRUE(names.count("Washington D.C."));
}

TEST_F(GeneratedData, CatalogueGamesCarryTheirLatestDraw) {
    for (auto const& state : s_catalogue)
        for (auto const& game : state["game"]) {
            std::string id = game["@attributes"]["game_id"];
            SCOPED_TRACE(id);
            // Feed files of longer ids would not survive the app's start-up purge.
            EXPECT_LE(id.size(), 6u);
            EXPECT_TRUE(server::is_plain_id(id));
            EXPECT_FALSE(game["@attributes"]["game_name"].get<std::string>().empty());
            EXPECT_EQ(game.contains("extraName"), game.contains("extraNumbers"));

            sys_days last = parse_us(game["lastdraw_date"]);
            EXPECT_LE(last, today);
            EXPECT_GT(parse_us(game["nextdraw_date"]), today);

            json const& newest = s_feeds[id][0];
            EXPECT_EQ(parse_iso(newest["date"]), last);
            // The catalogue's numbers are the feed's, less the marker and less the extra it names apart.
            std::vector<std::string> expected;
            for (auto const& part : split(newest["lastDrawNumbers"], ','))
                if (part != "extraInfo" &&
                    !(game.contains("extraName") && part == game["extraName"].get<std::string>() + ": " +
                                                                game["extraNumbers"].get<std::string>()))
                    expected.push_back(part);
            EXPECT_EQ(split(game["lastdraw_numbers"], ','), expected);
            if (game.contains("jackpot")) {
                EXPECT_TRUE(all_digits(game["jackpot"]));
            }
        }
}

TEST_F(GeneratedData, EveryGameHasTwentyRecentDrawsOnItsWeekdays) {
    std::map<std::string, std::set<unsigned>> const schedules = {{"101", {1, 3, 6}}, {"113", {2, 5}}};
    for (auto const& [id, feed] : s_feeds) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(feed.is_array());
        EXPECT_GE(feed.size(), 20u);
        EXPECT_GE(parse_iso(feed[0]["date"]), today - std::chrono::days(7));
        for (std::size_t i = 0; i < feed.size(); ++i) {
            std::string date = feed[i]["date"];
            EXPECT_EQ(server::normalise_date(date), date);
            EXPECT_LE(parse_iso(date), today);
            if (i > 0) {
                EXPECT_LT(parse_iso(date), parse_iso(feed[i - 1]["date"]));
            }
            if (schedules.count(id)) {
                EXPECT_TRUE(schedules.at(id).count(std::chrono::weekday(parse_iso(date)).c_encoding()))
                    << date;
            }
        }
    }
}

TEST_F(GeneratedData, HoldsEverySpecialReadingOfTheDrawNumbers) {
    std::set<std::size_t> item_counts;
    std::set<std::string> card_games, labels;
    bool free_marker = false, free_between = false, extra_info = false, empty_jackpot = false,
         no_jackpot = false;
    each_draw([&](std::string const& id, json const& record) {
        std::string numbers = record["lastDrawNumbers"];
        auto parts = split(numbers, ',');
        auto items = split(parts[0], '-');
        if (id == "OR4") {
            free_marker |= parts[0].ends_with("-FREE");
            free_between |= parts[0].find("-FREE-") != std::string::npos;
        } else if (id != "CA3") {
            item_counts.insert(items.size());
            if (is_card(items[0]) && is_card(items[1]))
                card_games.insert(id);
        }
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "extraInfo") {
                EXPECT_EQ(i, 1u) << numbers;
                extra_info = true;
                continue;
            }
            auto colon = parts[i].find(": ");
            ASSERT_NE(colon, std::string::npos) << numbers;
            if (id != "CA3")
                labels.insert(parts[i].substr(0, colon));
        }
        if (id == "NE2") {
            ASSERT_EQ(items.size(), 3u);
            EXPECT_TRUE(std::chrono::year_month_day(std::chrono::year(2000),
                                                    std::chrono::month(std::stoi(items[0])),
                                                    std::chrono::day(std::stoi(items[1])))
                            .ok())
                << numbers;
            EXPECT_EQ(items[2].size(), 2u);
        }
        if (id == "CA3") {
            EXPECT_EQ(items.size(), 3u);
            EXPECT_NE(items[0].find(' '), std::string::npos) << numbers;
            ASSERT_EQ(parts.size(), 2u) << numbers;
            EXPECT_TRUE(parts[1].starts_with("Race Time: ")) << numbers;
        }
        if (id == "101" || id == "113") {
            ASSERT_EQ(parts.size(), 3u) << numbers;
            EXPECT_TRUE(all_digits(parts[1].substr(parts[1].find(':') + 2))) << numbers;
            EXPECT_TRUE(parts[2].ends_with("x")) << numbers;
        }
        if (record.contains("nextJackpot"))
            empty_jackpot |= record["nextJackpot"] == "";
        else
            no_jackpot = true;
    });

    for (std::size_t count : {3u, 4u, 5u, 6u, 8u, 10u, 12u, 20u, 22u})
        EXPECT_TRUE(item_counts.count(count)) << count << " drawn numbers";
    EXPECT_GE(card_games.size(), 2u);
    EXPECT_TRUE(free_marker);
    EXPECT_TRUE(free_between);
    EXPECT_TRUE(extra_info);
    EXPECT_TRUE(empty_jackpot);
    EXPECT_TRUE(no_jackpot);
    EXPECT_GE(labels.size(), 6u);
    EXPECT_TRUE(labels.count("Powerball") && labels.count("Mega Ball"));
    EXPECT_GE(s_runners["101"].size(), 2u);
    EXPECT_GE(s_runners["113"].size(), 2u);

    bool catalogue_extra = false, with_jackpot = false, without_jackpot = false;
    for (auto const& state : s_catalogue)
        for (auto const& game : state["game"]) {
            catalogue_extra |= game.contains("extraName");
            (game.contains("jackpot") ? with_jackpot : without_jackpot) = true;
        }
    EXPECT_TRUE(catalogue_extra);
    EXPECT_TRUE(with_jackpot);
    EXPECT_TRUE(without_jackpot);
}

TEST_F(GeneratedData, PayoutsComeWithWinnersOddsCategoriesAndJackpotTexts) {
    bool winners = false, odds = false, category = false, jackpot_text = false, empty = false,
         no_header = false, word_prize = false;
    int files = 0, missing = 0;
    each_draw([&](std::string const& id, json const& record) {
        auto file = path("payouts/" + id + "/" + record["date"].get<std::string>() + ".json");
        if (!std::filesystem::exists(file)) {
            ++missing;
            return;
        }
        ++files;
        json payouts = read_json(file);
        ASSERT_TRUE(payouts.is_array());
        empty |= payouts.empty();
        if (!payouts.empty())
            no_header |= !payouts[0].contains("match");
        for (auto const& row : payouts) {
            ASSERT_TRUE(row.is_object());
            winners |= row.contains("num_winners");
            odds |= row.contains("odds") && !row.contains("num_winners");
            category |= row.contains("category");
            if (row.contains("prize") && row["prize"].is_string()) {
                std::string prize = row["prize"];
                jackpot_text |= prize.starts_with("Jackpot: ") && prize.find("/Cash: ") != std::string::npos;
                word_prize |= prize.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
            }
        }
    });
    EXPECT_GT(files, 0);
    EXPECT_GT(missing, 0);
    EXPECT_TRUE(winners);
    EXPECT_TRUE(odds);
    EXPECT_TRUE(category);
    EXPECT_TRUE(jackpot_text);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(no_header);
    EXPECT_TRUE(word_prize);
}

TEST_F(GeneratedData, JackpotsAreBareNumbersAndSomeDrawsHaveALocation) {
    int jackpots = 0, locations = 0;
    each_draw([&](std::string const& id, json const& record) {
        std::string dated = id + "/" + record["date"].get<std::string>() + ".txt";
        if (std::filesystem::exists(path("jackpots/" + dated))) {
            ++jackpots;
            EXPECT_TRUE(all_digits(read_file(path("jackpots/" + dated)))) << dated;
        }
        if (std::filesystem::exists(path("locations/" + dated))) {
            ++locations;
            std::string text = read_file(path("locations/" + dated));
            EXPECT_FALSE(text.empty());
            EXPECT_LE(text.size(), 40u) << text;
        }
    });
    EXPECT_GT(jackpots, 0);
    EXPECT_GT(locations, 0);
    EXPECT_TRUE(std::filesystem::exists(
        path("jackpots/101/" + s_feeds["101"][0]["date"].get<std::string>() + ".txt")));
    EXPECT_FALSE(std::filesystem::exists(path("jackpots/NYNUM")));
}

// One draw shows one amount: the feed's jackpot of a draw, its jackpot answer and its top prize agree.
TEST_F(GeneratedData, AFeedsJackpotIsTheJackpotOfItsOwnDraw) {
    int compared_answers = 0, compared_prizes = 0;
    each_draw([&](std::string const& id, json const& record) {
        if (!record.contains("nextJackpot") || record["nextJackpot"] == "")
            return;
        std::string amount = record["nextJackpot"];
        std::string date = record["date"];
        auto answer = path("jackpots/" + id + "/" + date + ".txt");
        if (std::filesystem::exists(answer)) {
            ++compared_answers;
            EXPECT_EQ(read_file(answer), amount) << id << " " << date;
        }
        auto payouts = path("payouts/" + id + "/" + date + ".json");
        if (!std::filesystem::exists(payouts))
            return;
        for (auto const& row : read_json(payouts)) {
            if (!row.contains("prize") || !row["prize"].is_string())
                continue;
            std::string prize = row["prize"];
            if (!prize.starts_with("Jackpot: "))
                continue;
            ++compared_prizes;
            EXPECT_EQ(prize.substr(9, prize.find('/') - 9), amount) << id << " " << date;
        }
    });
    EXPECT_GT(compared_answers, 0);
    EXPECT_GT(compared_prizes, 0);
}

std::map<std::string, std::string> contents_of(std::filesystem::path const& folder) {
    std::map<std::string, std::string> contents;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            contents[std::filesystem::relative(entry.path(), folder).string()] = read_file(entry.path());
    return contents;
}

// Sample and imported data speak the same: each game's rules document, and for the importer's kinds each
// draw of its feed keeps them.
TEST_F(GeneratedData, EveryGameHasRulesItsDrawsKeep) {
    for (auto const& [id, feed] : s_feeds) {
        SCOPED_TRACE(id);
        auto document = read_json(path("rules/" + id + ".json"));
        EXPECT_EQ(document["gameId"], id);
        std::string kind = document["eras"][0]["kind"];
        if (kind != "numbers" && kind != "digits" && kind != "spots")
            continue;
        auto rules = server::parse_rules(document, id);
        auto const& era = rules.eras.front();
        for (auto const& record : feed) {
            auto parts = split(record["lastDrawNumbers"], ',');
            if (parts[0].find("FREE") != std::string::npos ||
                std::find(parts.begin(), parts.end(), "extraInfo") != parts.end())
                continue;
            server::PublishedDraw draw;
            draw.game_id = id;
            draw.date = record["date"];
            for (auto const& item : split(parts[0], '-'))
                draw.numbers.push_back(std::stoi(item));
            for (std::size_t i = 1; i < parts.size(); ++i) {
                auto colon = parts[i].find(": ");
                if (colon == std::string::npos)
                    continue;
                auto label = parts[i].substr(0, colon), value = parts[i].substr(colon + 2);
                if (era.bonus && label == era.bonus->name)
                    draw.bonus = std::stoi(value);
                if (era.multiplier && label == era.multiplier->name)
                    draw.multiplier = std::stoi(value);
            }
            EXPECT_EQ(server::draw_fault(rules, draw, "2026-12-20"), std::nullopt) << record.dump();
        }
    }
}

// Each game's history runs from its rules' first year to today's, the years newest first, every draw of
// its weekdays in its year's document, the latest of them its feed's.
TEST_F(GeneratedData, HistoryReachesBackToTheFirstYearTheRulesName) {
    for (auto const& [id, feed] : s_feeds) {
        SCOPED_TRACE(id);
        int first_year = read_json(path("rules/" + id + ".json"))["firstYear"];
        EXPECT_EQ(first_year, id == "101" || id == "113" ? 2024 : 2026);
        json draws = json::array();
        for (int year = 2026; year >= first_year; --year) {
            auto document = read_json(path("history/" + id + "/" + std::to_string(year) + ".json"));
            ASSERT_FALSE(document.empty()) << year;
            for (auto const& record : document) {
                EXPECT_EQ(std::string(record["date"]).substr(0, 4), std::to_string(year));
                draws.push_back(record);
            }
        }
        EXPECT_FALSE(
            std::filesystem::exists(path("history/" + id + "/" + std::to_string(first_year - 1) + ".json")));
        ASSERT_GE(draws.size(), feed.size());
        for (std::size_t i = 0; i < feed.size(); ++i)
            EXPECT_EQ(draws[i], feed[i]) << i;
        for (std::size_t i = 1; i < draws.size(); ++i)
            EXPECT_LT(parse_iso(draws[i]["date"]), parse_iso(draws[i - 1]["date"])) << i;
        if (id == "101") {
            // Monday, Wednesday and Saturday, from the first of January 2024 on.
            std::size_t expected = 0;
            for (sys_days day = std::chrono::year(2024) / 1 / 1; day <= today; day += std::chrono::days(1)) {
                unsigned weekday = std::chrono::weekday(day).c_encoding();
                expected += weekday == 1 || weekday == 3 || weekday == 6;
            }
            EXPECT_EQ(draws.size(), expected);
        }
    }
}

TEST(Generator, TheSameSeedAndDayGiveTheSameFiles) {
    testing_support::TempDir first, second, other_seed, other_day;
    server::generate_data(first.path(), 7, today);
    server::generate_data(second.path(), 7, today);
    server::generate_data(other_seed.path(), 8, today);
    server::generate_data(other_day.path(), 7, today + std::chrono::days(1));
    auto expected = contents_of(first.path());
    EXPECT_EQ(contents_of(second.path()), expected);
    EXPECT_NE(read_file(other_seed.path() / "states.json"), expected["states.json"]);
    EXPECT_NE(read_file(other_day.path() / "states.json"), expected["states.json"]);
}

} // namespace
