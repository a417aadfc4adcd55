/*
 * Checks that the readers of catalogue, settings and feed accept any JSON and answer wrong types
 * with empty texts or absent values instead of failing. Lists differ in what they drop: catalogue
 * entries keep their places whatever they hold, while games and menu items without a text id are
 * left out. The way back, from a catalogue entry to a settings record, is tested as well. The
 * tests share no state and touch no files.
 */
#include "data/catalogue.h"
#include "data/game_feed.h"
#include "data/settings.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The first entry is complete, except that its second game has an id alone: its name reads as
// empty and its jackpot as absent. The second entry has a number for its id, which stays a number.
TEST(CatalogueReader, ReadsEntriesGamesAndLatestDraws) {
    auto catalogue = data::parse_catalogue(json::parse(R"([
        {"@attributes": {"stateprov_name": "Ohio", "stateprov_id": "OH"},
         "game": [{"@attributes": {"game_id": "101", "game_name": "Powerball"},
                   "lastdraw_date": "3/5/2016", "lastdraw_numbers": "1-2-3-4-5,Ball: 12",
                   "nextdraw_date": "3/8/2016", "jackpot": "40000000",
                   "extraName": "Multiplier", "extraNumbers": "2"},
                  {"@attributes": {"game_id": "OH5"}}]},
        {"@attributes": {"stateprov_name": "Iowa", "stateprov_id": 19}, "game": []}
    ])"));
    ASSERT_EQ(catalogue.size(), 2u);
    auto const& ohio = catalogue[0];
    EXPECT_EQ(ohio.stateprov_name, "Ohio");
    EXPECT_EQ(ohio.stateprov_id, "OH");
    ASSERT_EQ(ohio.game.size(), 2u);
    auto const& powerball = ohio.game[0];
    EXPECT_EQ(powerball.game_id, "101");
    EXPECT_EQ(powerball.game_name, "Powerball");
    EXPECT_EQ(powerball.lastdraw_date, "3/5/2016");
    EXPECT_EQ(powerball.lastdraw_numbers, "1-2-3-4-5,Ball: 12");
    EXPECT_EQ(powerball.nextdraw_date, "3/8/2016");
    EXPECT_EQ(powerball.jackpot, "40000000");
    EXPECT_EQ(powerball.extraName, "Multiplier");
    EXPECT_EQ(powerball.extraNumbers, "2");
    EXPECT_EQ(ohio.game[1].game_name, "");
    EXPECT_EQ(ohio.game[1].jackpot, std::nullopt);
    EXPECT_EQ(catalogue[1].stateprov_id, 19);
    EXPECT_TRUE(catalogue[1].game.empty());
    // Positions count from 1, so 2 is the second entry, and 0 and 3 lie outside. The result points
    // into the catalogue, which must therefore outlive it.
    EXPECT_EQ(data::entry_at(catalogue, 2), &catalogue[1]);
    EXPECT_EQ(data::entry_at(catalogue, 0), nullptr);
    EXPECT_EQ(data::entry_at(catalogue, 3), nullptr);
}

TEST(CatalogueReader, WrongShapesReadAsAbsent) {
    EXPECT_TRUE(data::parse_catalogue(json::object()).empty());
    EXPECT_TRUE(data::parse_catalogue("text").empty());
    // All four elements make an entry, even the 7, because a state is found again by its position
    // and a dropped element would shift those after it. In the last entry the number 101 is no id,
    // while a bad jackpot costs the game only that member.
    auto catalogue = data::parse_catalogue(json::parse(R"([
        7, {"@attributes": [1]}, {"@attributes": {"stateprov_name": 3}, "game": {"x": 1}},
        {"game": [null, {"@attributes": {"game_id": 101}},
                  {"@attributes": {"game_id": "101"}, "jackpot": 5, "lastdraw_numbers": ["1"]}]}
    ])"));
    ASSERT_EQ(catalogue.size(), 4u); // positions keep their numbers
    EXPECT_EQ(catalogue[2].stateprov_name, "");
    EXPECT_TRUE(catalogue[2].game.empty());
    ASSERT_EQ(catalogue[3].game.size(), 1u); // games without a text id are left out
    EXPECT_EQ(catalogue[3].game[0].game_id, "101");
    EXPECT_EQ(catalogue[3].game[0].jackpot, std::nullopt);
    EXPECT_EQ(catalogue[3].game[0].lastdraw_numbers, "");
}

// Ids are kept as text or number only: any other value reads as absent rather than carried along whole.
TEST(CatalogueReader, IdsAreKeptOnlyAsTextOrNumber) {
    // The first member is JSON source, the second what must be left of it; nullptr stands for JSON
    // null.
    struct Case {
        char const* id;
        json kept;
    };
    Case const cases[] = {
        {R"("OH")", "OH"},        {"39", 39},        {"3.5", 3.5},     {"[\"OH\"]", nullptr},
        {R"({"a": 1})", nullptr}, {"true", nullptr}, {"null", nullptr}};
    // Each id goes through the catalogue reader and the settings reader, which must agree on what
    // they keep.
    for (auto const& c : cases) {
        auto id = json::parse(c.id);
        auto catalogue = data::parse_catalogue(
            json::array({{{"@attributes", {{"stateprov_name", "Ohio"}, {"stateprov_id", id}}}}}));
        ASSERT_EQ(catalogue.size(), 1u);
        EXPECT_EQ(catalogue[0].stateprov_id, c.kept) << c.id;
        EXPECT_EQ(data::parse_settings({{"stateID", id}}).stateID, c.kept) << c.id;
    }
}

TEST(SettingsReader, ReadsTheFourKeysAndKeepsTheRecord) {
    auto record = json::parse(R"({"stateName": "New York", "stateID": "NY", "stateNum": 3,
        "menuInfo": [{"gameId": "NY1", "gamename": "Take 5"}, {"gameId": 2}], "extra": true})");
    // The record is kept whole: it still has "extra" and the menu item that menuInfo leaves out.
    auto settings = data::parse_settings(record);
    EXPECT_EQ(settings.stateName, "New York");
    EXPECT_EQ(settings.stateID, "NY");
    EXPECT_EQ(settings.stateNum, 3);
    ASSERT_TRUE(settings.menuInfo);
    ASSERT_EQ(settings.menuInfo->size(), 1u); // an item without a text id is left out
    EXPECT_EQ((*settings.menuInfo)[0].gamename, "Take 5");
    EXPECT_EQ(settings.record, record);

    // The text "3" is not converted to a number, and an object in place of the menu reads as
    // absent, not as an empty list.
    auto odd = data::parse_settings(json::parse(R"({"stateName": 4, "stateNum": "3", "menuInfo": {}})"));
    EXPECT_EQ(odd.stateName, "");
    EXPECT_EQ(odd.stateNum, std::nullopt);
    EXPECT_EQ(odd.menuInfo, std::nullopt);
}

// Sets the two members that go into a menu; the others keep their defaults.
data::Game game(std::string id, std::string name) {
    data::Game game;
    game.game_id = std::move(id);
    game.game_name = std::move(name);
    return game;
}

// The name is copied with its spaces and the menu follows the order of the games. The state number
// is the caller's, as an entry does not know its own position. An entry without games gives an
// empty array, not null.
TEST(SettingsRecord, ComesFromTheCatalogueEntry) {
    data::StateEntry entry;
    entry.stateprov_name = " Ohio ";
    entry.stateprov_id = "OH";
    entry.game.push_back(game("OH1", "Pick 3"));
    entry.game.push_back(game("101", "Powerball"));
    EXPECT_EQ(data::settings_record(entry, 4), json::parse(R"({"stateName": " Ohio ", "stateID": "OH",
        "stateNum": 4, "menuInfo": [{"gameId": "OH1", "gamename": "Pick 3"},
                                    {"gameId": "101", "gamename": "Powerball"}]})"));
    EXPECT_EQ(data::menu_info_of(data::StateEntry{}), json::array());
}

// An empty text means that the feed named no amount, which differs from a record without the
// member. A number in its place counts as missing, and the record still makes a row.
TEST(GameFeedReader, KeepsAnEmptyJackpotApartFromAMissingOne) {
    auto feed = data::parse_game_feed(json::parse(R"([
        {"date": "2016-03-05", "lastDrawNumbers": "1-2-3", "nextJackpot": "1000000"},
        {"date": "2016-03-02", "lastDrawNumbers": "4-5-6", "nextJackpot": ""},
        {"date": "2016-02-27", "lastDrawNumbers": "7-8-9"},
        {"date": 5, "nextJackpot": 7},
        "junk"
    ])"));
    ASSERT_EQ(feed.size(), 4u); // "junk" is no record
    EXPECT_EQ(feed[0].date, "2016-03-05");
    EXPECT_EQ(feed[0].lastDrawNumbers, "1-2-3");
    EXPECT_EQ(feed[0].nextJackpot, "1000000");
    EXPECT_EQ(feed[1].nextJackpot, "");
    EXPECT_EQ(feed[2].nextJackpot, std::nullopt);
    EXPECT_EQ(feed[3].date, "");
    EXPECT_EQ(feed[3].nextJackpot, std::nullopt);
    EXPECT_TRUE(data::parse_game_feed(json::object()).empty());
}

} // namespace
