#include "app/tests/app_fixture.h"
#include "data/alerts.h"

namespace {

using nlohmann::json;

using AlertStore = apptest::DocumentStoreFixture;

TEST_F(AlertStore, ChoicesAreSavedPerGameAndKeepWhatTheyDoNotKnow) {
    write_file(documents() / data::alerts_file, R"({"101": {"newResults": false, "sound": "bell"}, "v": 2})");
    auto alerts = data::load_alerts();
    EXPECT_FALSE(alerts.unreadable);
    data::set_alerts(alerts, "101", {.newResults = true, .jackpotOver = 500e6, .numbersWon = true});
    data::set_alerts(alerts, "NYP3", {.newResults = true});
    ASSERT_TRUE(data::save_alerts(alerts));
    EXPECT_EQ(json::parse(*file(data::alerts_file)), json::parse(R"({"v": 2,
        "101": {"newResults": true, "jackpotOver": 500000000.0, "numbersWon": true, "sound": "bell"},
        "NYP3": {"newResults": true, "numbersWon": false}})"));

    auto again = data::load_alerts();
    EXPECT_EQ(data::alerts_of(again, "101"),
              (data::GameAlerts{.newResults = true, .jackpotOver = 500e6, .numbersWon = true}));
    data::set_alerts(again, "101", {.numbersWon = true});
    EXPECT_EQ(data::alerts_of(again, "101"), (data::GameAlerts{.numbersWon = true}));
    EXPECT_FALSE(data::alerts_of(again, "113").any());
}

TEST_F(AlertStore, MembersOfTheWrongTypeReadAsOff) {
    auto alerts =
        data::Alerts{json::parse(R"({"101": {"newResults": 1, "jackpotOver": -5, "numbersWon": "yes"},
        "113": {"jackpotOver": "500000000"}, "NYP3": [true], "NYCARD": {"jackpotOver": 0}})")};
    for (auto gameId : {"101", "113", "NYP3", "NYCARD"}) {
        SCOPED_TRACE(gameId);
        EXPECT_FALSE(data::alerts_of(alerts, gameId).any());
    }
}

// A file that does not decode is set aside, never deleted, and said once: the next reading finds none.
TEST_F(AlertStore, AFileThatDoesNotDecodeIsSetAside) {
    std::string huge = "{\"101\": {\"x\": \"" + std::string(data::max_alerts_bytes, 'a') + "\"}}";
    for (std::string bad : std::vector<std::string>{"{\"101\": {", "[1, 2]", "\xff\xfe", huge}) {
        SCOPED_TRACE(bad.substr(0, 20));
        write_file(documents() / data::alerts_file, bad);
        EXPECT_TRUE(data::read_alerts().unreadable);
        EXPECT_EQ(file(data::alerts_file), bad); // reading alone leaves it
        auto alerts = data::load_alerts();
        EXPECT_TRUE(alerts.unreadable);
        EXPECT_EQ(alerts.record, json::object());
        EXPECT_EQ(file(data::alerts_aside_file), bad);
        EXPECT_FALSE(file(data::alerts_file));
        EXPECT_FALSE(data::load_alerts().unreadable);
    }
}

} // namespace
