#include "server/importer.h"
#include "server/publisher.h"
#include "server/rules_payouts.h"

#include "server/generator.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

fs::path fixtures() {
    return testing_support::source_dir() / "server" / "tests" / "fixtures" / "import";
}

server::GameEra era_of(std::string const& era_json) {
    auto document = json::parse(R"({"version": 1, "gameId": "G", "name": "G", "eras": [)" + era_json + "]}");
    return server::parse_rules(document, "test").eras.front();
}

TEST(TierOddsTest, AreCountedExactlyFromTheMatrix) {
    struct Case {
        std::string era;
        std::string tier;
        std::string odds;
    };
    std::string const powerball = R"({"from": "2015-10-07", "kind": "numbers", "main": {"count": 5, "min": 1,
        "max": 69}, "bonus": {"name": "Powerball", "min": 1, "max": 26, "drum": "own"}, "tiers": [)";
    std::string const lotto = R"({"from": "2001-01-01", "kind": "numbers", "main": {"count": 6, "min": 1,
        "max": 59}, "bonus": {"name": "Bonus", "drum": "main"}, "tiers": [)";
    std::string const take5 = R"({"from": "2001-01-01", "kind": "numbers", "main": {"count": 5, "min": 1,
        "max": 39}, "tiers": [)";
    std::string const pick10 = R"({"from": "2001-01-01", "kind": "spots", "main": {"count": 20, "min": 1,
        "max": 80}, "pick": {"min": 10, "max": 10}, "tiers": [)";
    std::string const four = R"({"from": "2001-01-01", "kind": "digits", "main": {"count": 4}, "tiers": [)";
    Case const cases[] = {
        {powerball, R"({"main": 5, "bonus": 1, "jackpot": true})", "1 in 292,201,338"},
        {powerball, R"({"main": 5, "bonus": 0, "prize": 1000000})", "1 in 11,688,054"},
        {powerball, R"({"main": 0, "bonus": 1, "prize": 4})", "1 in 38"},
        {lotto, R"({"main": 6, "jackpot": true})", "1 in 45,057,474"},
        // The bonus drawn from what the six left: one of the player's missed numbers.
        {lotto, R"({"main": 5, "bonus": 1, "parimutuel": true})", "1 in 7,509,579"},
        {lotto, R"({"main": 5, "bonus": 0, "parimutuel": true})", "1 in 144,415"},
        {take5, R"({"main": 5, "parimutuel": true})", "1 in 575,757"},
        {pick10, R"({"spots": 10, "main": 10, "prize": 500000})", "1 in 8,911,711"},
        {pick10, R"({"spots": 10, "main": 0, "prize": 4})", "1 in 22"},
        {four, R"({"play": "Straight", "prize": 5000})", "1 in 10,000"},
        {four, R"({"play": "Box", "ways": 24, "prize": 200})", "1 in 417"},
        {four, R"({"play": "Straight/Box", "ways": 4, "match": "Box", "prize": 600})", "1 in 3,333"},
        {four, R"({"play": "Front Pair", "prize": 50})", "1 in 100"},
    };
    for (auto const& c : cases) {
        auto era = era_of(c.era + c.tier + "]}");
        EXPECT_EQ(server::odds_text(server::tier_odds(era, era.tiers.front())), c.odds) << c.tier;
    }
}

class PublishTest : public ::testing::Test {
protected:
    int import(std::vector<std::string> const& names) {
        server::ImportOptions options;
        options.data = m_data;
        options.rules = fixtures() / "rules";
        options.today = "2026-12-20";
        for (auto const& name : names)
            options.files.push_back(fixtures() / name);
        std::ostringstream out, errors;
        return server::import_results(options, out, errors);
    }

    json read_json(fs::path const& name) const {
        return json::parse(read_file(server::site_of(m_data) / name));
    }

    TempDir m_root;
    fs::path m_data = m_root.path() / "data";
};

TEST_F(PublishTest, WritesFeedsHistoryRulesAndPayoutsFromTheArchive) {
    import({"powerball.csv", "take5.csv", "ny_lotto.csv"});
    write_file(m_root.path() / "jackpots.csv",
               "game,date,jackpot,cash value\n101,09/26/2020,43000000,33400000\n101,2019-01-05,40000000,\n"
               "101,2020-09-28,45000000,\n");
    server::publish_tree({m_data, {}, m_root.path() / "jackpots.csv"});

    auto feed = read_json("feeds/101.json");
    ASSERT_EQ(feed.size(), 4u);
    EXPECT_EQ(feed[0], json::parse(R"({"date": "2020-09-26", "lastDrawNumbers":
        "11-21-27-36-62,Powerball: 24,Power Play: 3x", "nextJackpot": "43000000"})"));
    std::vector<std::string> dates;
    for (auto const& record : feed)
        dates.push_back(record["date"]);
    EXPECT_EQ(dates, (std::vector<std::string>{"2020-09-26", "2019-01-05", "2014-08-27", "2012-01-18"}));
    EXPECT_EQ(read_json("history/101/2014.json"), json::array({feed[2]}));
    EXPECT_EQ(read_json("rules/101.json")["gameId"], "101");
    // The year of the oldest draw, where the app's past results end.
    EXPECT_EQ(read_json("rules/101.json")["firstYear"], 2012);
    // Every year from the first on answers, those without draws with an empty list.
    for (auto year : {"2013", "2015", "2016", "2017", "2018"})
        EXPECT_EQ(read_json(std::string("history/101/") + year + ".json"), json::array()) << year;
    EXPECT_FALSE(fs::exists(server::site_of(m_data) / "history/101/2011.json"));
    EXPECT_FALSE(fs::exists(server::site_of(m_data) / "history/101/2021.json"));
    EXPECT_EQ(read_file(server::site_of(m_data) / "jackpots/101/2019-01-05.txt"), "40000000");

    auto payouts = read_json("payouts/101/2020-09-26.json");
    EXPECT_EQ(payouts[0],
              json::parse(R"({"match": "5 + Powerball", "prize": "Jackpot: 43000000/Cash: 33400000",
        "odds": "1 in 292,201,338"})"));
    // The drawn Power Play of 3x: fixed where the rules fix it, three times the prize otherwise.
    EXPECT_EQ(payouts[4], json::parse(R"({"category": "Power Play", "match": "Power Play 3x Prizes"})"));
    EXPECT_EQ(payouts[5], json::parse(R"({"match": "5", "prize": 2000000})"));
    EXPECT_EQ(payouts[6], json::parse(R"({"match": "4 + Powerball", "prize": 150000})"));
    // An era without tiers has no payouts; nor does the rules' lack of winners show as any.
    EXPECT_FALSE(fs::exists(server::site_of(m_data) / "payouts/101/2014-08-27.json"));
    EXPECT_EQ(read_file(server::site_of(m_data) / "payouts/101/2020-09-26.json").find("winners"),
              std::string::npos);

    // Each draw of a day is a game of its own in the catalogue.
    // The states in the packages' order (the app keeps a state by its place), the games in theirs.
    auto catalogue = read_json("states.json");
    auto sample = json::parse(read_file(testing_support::build_dir() / "sample-data" / "states.json"));
    ASSERT_EQ(catalogue.size(), sample.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i]["@attributes"], sample[i]["@attributes"]);
        bool new_york = catalogue[i]["@attributes"]["stateprov_name"] == "New York";
        EXPECT_EQ(catalogue[i]["game"].empty(), !new_york) << i;
        if (!new_york)
            continue;
        std::vector<std::string> ids;
        for (auto const& game : catalogue[i]["game"])
            ids.push_back(game["@attributes"]["game_id"]);
        EXPECT_EQ(ids, (std::vector<std::string>{"101", "NYLOT", "NYTK5E", "NYTK5M"}));
        EXPECT_EQ(catalogue[i]["game"][2]["lastdraw_numbers"], "08-18-20-25-26");
        // The next draw by the rules' draw days, with the jackpot the file gives it.
        EXPECT_EQ(catalogue[i]["game"][0]["nextdraw_date"], "9/28/2020");
        EXPECT_EQ(catalogue[i]["game"][0]["jackpot"], "45000000");
        EXPECT_FALSE(catalogue[i]["game"][1].contains("nextdraw_date"));
    }
}

TEST_F(PublishTest, PutsTheNewTreeInPlaceByRenamingTheLinkAndKeepsOnlyTheTreeBefore) {
    import({"powerball.csv"});
    auto first = server::publish_tree({m_data, {}, {}});
    auto second = server::publish_tree({m_data, {}, {}});
    auto third = server::publish_tree({m_data, {}, {}});
    EXPECT_TRUE(fs::is_symlink(server::site_of(m_data)));
    EXPECT_EQ(fs::canonical(server::site_of(m_data)), fs::canonical(third));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_FALSE(fs::exists(m_data / "site.next"));
}

TEST_F(PublishTest, KeepsAGeneratedFolderBesideAndReplacesOnlyTheImportedGamesOfTheirState) {
    auto sample = m_root.path() / "sample";
    using namespace std::chrono;
    server::generate_data(sample, 1, sys_days(year(2026) / 12 / 20));
    import({"powerball.csv"});
    server::publish_tree({m_data, sample, {}});
    auto catalogue = read_json("states.json");
    auto sample_catalogue = json::parse(read_file(sample / "states.json"));
    ASSERT_EQ(catalogue.size(), sample_catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        bool new_york = catalogue[i]["@attributes"]["stateprov_name"] == "New York";
        EXPECT_EQ(catalogue[i]["game"].size(), sample_catalogue[i]["game"].size());
        EXPECT_EQ(catalogue[i]["game"][0]["lastdraw_date"] == "9/26/2020", new_york) << i;
    }
    EXPECT_EQ(read_json("feeds/101.json").size(), 4u);
    EXPECT_EQ(read_file(server::site_of(m_data) / "feeds/NYLOT.json"),
              read_file(sample / "feeds/NYLOT.json"));
}

TEST_F(PublishTest, ABadJackpotsFileStopsThePublishAndLeavesTheLiveTree) {
    import({"powerball.csv"});
    auto live = server::publish_tree({m_data, {}, {}});
    std::string const bad[] = {"game,date,amount\n101,2020-09-26,1,2\n",
                               "game,date,jackpot,cash value\n101,2020-02-30,1,2\n",
                               "game,date,jackpot,cash value\n101,2020-09-26,lots,\n"};
    for (auto const& text : bad) {
        write_file(m_root.path() / "jackpots.csv", text);
        EXPECT_THROW(server::publish_tree({m_data, {}, m_root.path() / "jackpots.csv"}), std::runtime_error)
            << text;
        EXPECT_EQ(fs::canonical(server::site_of(m_data)), fs::canonical(live));
    }
}

} // namespace
