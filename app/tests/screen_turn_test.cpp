#include "app/screen_turn.h"
#include "platform/scenes/scene_manager.h"
#include "screens/state_page/tests/page_fixture.h"

namespace {

using pagetest::PageTest;

// A turn of the screen builds the shown page again for the new height, with what it was opened with, and
// closes what was open over it.
class ScreenTurn : public PageTest {};

TEST_F(ScreenTurn, ThePageIsBuiltAgainForTheNewHeight) {
    start();
    press(menu_button());
    run_for(250);
    ASSERT_TRUE(page()->menu().is_open());
    auto const* before = page();
    for (float height : {320.0f, 692.0f}) {
        SCOPED_TRACE(height);
        engine().set_content_height(height);
        settle();
        ASSERT_EQ(current_scene(), "statePage");
        EXPECT_NE(page(), before) << "built afresh";
        EXPECT_FALSE(page()->menu().is_open());
        EXPECT_NEAR(page()->list().content_bounds().bottom, height, 0.5);
        EXPECT_EQ(engine().scenes().existing(), std::vector<std::string>{"statePage"});
    }
}

TEST_F(ScreenTurn, AGamePageKeepsItsGameAndItsPayoutsClose) {
    start({.payouts_stand_in = true});
    open_game(1);
    settle();
    ASSERT_NE(game_page(), nullptr);
    auto title = game_page()->bar().getLabel();
    engine().scenes().show_overlay("payouts", {.effect = "fade", .time_ms = 0, .is_modal = true});
    settle();
    ASSERT_EQ(engine().scenes().overlay_name(), "payouts");
    engine().set_content_height(320);
    settle();
    ASSERT_NE(game_page(), nullptr);
    EXPECT_EQ(game_page()->bar().getLabel(), title);
    EXPECT_EQ(engine().scenes().overlay_name(), "");
    // The game page's list is as high as the screen, from under its bar.
    EXPECT_FLOAT_EQ(game_page()->list().height(), 320);
}

} // namespace
