#include "screens/game_page/game_page.h"
#include "screens/my_numbers/my_numbers.h"
#include "screens/state_page/tests/page_fixture.h"

#include "platform/scenes/scene_manager.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// The numbers of a game through the real pages against the sample server: California's Powerball, whose
// latest draw is 02-40-41-47-66 with the Powerball 26.
class MyNumbersTest : public pagetest::PageTest {
protected:
    screens::MyNumbers* my_numbers() {
        return dynamic_cast<screens::MyNumbers*>(engine().scenes().find("myNumbers"));
    }
    void tap_text(std::string const& text) {
        auto bounds = find_text(text);
        ASSERT_TRUE(bounds) << text;
        tap(*bounds);
        run_for(50);
    }
    void choose_from_menu(std::string const& caption) {
        press(menu_button());
        run_for(250);
        tap_text(caption);
        run_for(300);
    }
    void keys(std::string const& names) {
        std::istringstream words(names);
        for (std::string name; words >> name;) {
            engine().inject_key({name, platform::KeyPhase::down});
            engine().inject_key({name, platform::KeyPhase::up});
        }
    }
    std::optional<json> saved() {
        std::ifstream in(documents() / "tickets.json");
        if (!in)
            return std::nullopt;
        return json::parse(in, nullptr, false);
    }
    bool shows_text_beginning(std::string const& start) {
        return testing_support::shows_text_beginning(engine().dump()["stage"], start);
    }
    void open_powerball() {
        engine().scenes().go_to(
            "gamePage",
            {.effect = "fade", .time_ms = 0, .params = {{"gameID", "101"}, {"gameName", "Powerball"}}});
        settle();
    }
};

TEST_F(MyNumbersTest, ALineIsAddedFromTheGamePagesMenuMatchedOnItsDrawsAndDeleted) {
    start_served();
    open_powerball();
    choose_from_menu("My Numbers");
    ASSERT_EQ(current_scene(), "myNumbers");
    settle();
    ASSERT_TRUE(my_numbers()->rule());
    EXPECT_EQ(my_numbers()->rule()->count, 5u);
    EXPECT_TRUE(find_text("Powerball"));

    // The pad's keys and the keyboard type alike; a line that breaks a rule is not saved.
    tap_text("Add Numbers");
    ASSERT_TRUE(my_numbers()->pad());
    tap_text("2");
    tap_text("Next");
    keys("4 0 space 4 1 tab");
    tap_text("Save");
    EXPECT_EQ(my_numbers()->pad()->message(), "Enter 5 numbers.");
    EXPECT_FALSE(saved());
    keys("4 7 space 6 6 space 2 6 enter");
    EXPECT_FALSE(my_numbers()->pad());
    // A new line is for the game's latest draw.
    EXPECT_EQ(saved(), json::parse(R"({"101": [{"numbers": [2, 40, 41, 47, 66], "bonus": 26,
        "from": "2026-12-19", "draws": 1}]})"));

    // Escape closes the pad without saving; a second Escape leaves for the game page it came from.
    tap_text("Add Numbers");
    keys("1 back");
    EXPECT_FALSE(my_numbers()->pad());
    EXPECT_EQ(saved()->at("101").size(), 1u);

    // The game page shows what the line matched.
    open_powerball();
    EXPECT_TRUE(shows_text_beginning("Jackpot!"));

    choose_from_menu("My Numbers");
    settle();
    auto add = find_text("Add Numbers");
    ASSERT_TRUE(add);
    // The delete control sits at the right end of the line's row, just above the "Add Numbers" row.
    tap(320 - 22, add->center().y - 24 - 28);
    run_for(50);
    EXPECT_EQ(saved(), json::parse(R"({"101": []})"));
    keys("back");
    run_for(50);
    EXPECT_EQ(current_scene(), "gamePage");
}

// A removed line comes back, in its place, on "Undo" within a few seconds; after them the removal stands.
// The remove control takes a touch beside its drawing too.
TEST_F(MyNumbersTest, ARemovedLineCanBeUndoneForAFewSeconds) {
    start_served();
    auto const lines = json::parse(R"({"101": [{"numbers": [2, 40, 41, 47, 66], "bonus": 26},
        {"numbers": [1, 2, 3, 4, 5], "bonus": 6}]})");
    std::ofstream(documents() / "tickets.json") << lines.dump();
    open_powerball();
    choose_from_menu("My Numbers");
    settle();
    auto remove_last = [&] {
        auto add = find_text("Add Numbers");
        ASSERT_TRUE(add);
        // 17 left of the control's centre: outside its drawing of 24, inside its touch area of 44.
        tap(320 - 22 - 17, add->center().y - 24 - 28);
        run_for(50);
    };
    remove_last();
    ASSERT_EQ(saved()->at("101").size(), 1u);
    EXPECT_TRUE(find_text("Line removed."));
    tap_text("Undo");
    EXPECT_EQ(saved(), lines);
    EXPECT_FALSE(find_text("Line removed."));

    remove_last();
    ASSERT_EQ(saved()->at("101").size(), 1u);
    run_for(screens::UndoBar::shown_ms + 100);
    EXPECT_FALSE(find_text("Undo"));
    EXPECT_EQ(saved()->at("101").size(), 1u);
}

// From the state page the menu's entry lists the state's games first.
TEST_F(MyNumbersTest, FromTheStatePageAGameIsChosenFirst) {
    start_served();
    choose_from_menu("My Numbers");
    ASSERT_EQ(current_scene(), "myNumbers");
    EXPECT_TRUE(my_numbers()->game_id().empty());
    EXPECT_FALSE(find_text("Add Numbers"));
    tap_text("Powerball");
    settle();
    EXPECT_EQ(my_numbers()->game_id(), "101");
    EXPECT_TRUE(find_text("Add Numbers"));
}

// Lines that no longer fit are shown greyed and kept; a file that does not decode is set aside and said.
TEST_F(MyNumbersTest, SavedLinesThatNoLongerFitAndAnUnreadableFile) {
    start_served();
    std::ofstream(documents() / "tickets.json") << R"({"101": [{"numbers": [1, 2, 3]}, {"numbers": "x"}]})";
    open_powerball();
    choose_from_menu("My Numbers");
    settle();
    EXPECT_TRUE(find_text("This line no longer fits the game."));
    EXPECT_FALSE(find_text("Your saved numbers could not be read."));

    std::ofstream(documents() / "tickets.json") << "{\"101\": [";
    keys("back");
    open_powerball();
    choose_from_menu("My Numbers");
    settle();
    EXPECT_TRUE(find_text("Your saved numbers could not be read."));
    EXPECT_TRUE(std::filesystem::exists(documents() / "tickets.json.bad"));
}

} // namespace
