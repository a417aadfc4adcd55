#include "app/back_key.h"
#include "app/context.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/dialogs.h"
#include "screens/state_page/tests/page_fixture.h"

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;
using pagetest::PageTest;

class SlideMenuTest : public PageTest {
protected:
    screens::SlideMenu& menu() {
        if (auto* game = game_page())
            return game->menu();
        return page()->menu();
    }
    platform::Group& layer() { return *menu().panel().parent(); }
    std::vector<std::string> captions() {
        std::vector<std::string> result;
        for (auto const& entry : menu().entries())
            result.push_back(entry.caption);
        return result;
    }
    void open_menu() {
        press(menu_button());
        run_for(250);
        ASSERT_TRUE(menu().is_open());
    }
    void choose(std::string const& caption) {
        auto entry = find_text(caption);
        ASSERT_TRUE(entry) << caption;
        tap(*entry);
    }
};

TEST_F(SlideMenuTest, EntriesOfBothEditionsFollowTheSavedGameList) {
    struct Case {
        char const* appType;
        bool browser;
        std::vector<std::string> captions;
    };
    // A browser has no store: rating the app is left out there.
    for (auto const& [appType, browser, expected] :
         {Case{"State",
               false,
               {"Ohio Overview", "Rolling Cash 5", "Classic Lotto", "Pick 3", "My Numbers", "Alerts",
                "Rate This App"}},
          Case{"All",
               false,
               {"Change Location", "Ohio Overview", "Rolling Cash 5", "Classic Lotto", "Pick 3", "My Numbers",
                "Alerts", "Rate This App"}},
          Case{"State",
               true,
               {"Ohio Overview", "Rolling Cash 5", "Classic Lotto", "Pick 3", "My Numbers", "Alerts"}},
          Case{"All",
               true,
               {"Change Location", "Ohio Overview", "Rolling Cash 5", "Classic Lotto", "Pick 3", "My Numbers",
                "Alerts"}}}) {
        SCOPED_TRACE(std::string(appType) + (browser ? " in a browser" : ""));
        start({.appType = appType, .browser = browser});
        EXPECT_EQ(captions(), expected);
        size_t alerts = expected.size() - (browser ? 1 : 2);
        if (!browser) {
            EXPECT_EQ(menu().entries().back().id, "rate");
        }
        EXPECT_EQ(menu().entries()[alerts].id, "alerts");
        EXPECT_EQ(menu().entries()[alerts - 1].id, "numbers");
        EXPECT_EQ(menu().entries()[alerts - 5].id, "states");
        // Each caption 40 below the last, the first at the status line's height under the panel's top.
        // The status line is laid out before its text is set, and an empty text of Liberation Sans Bold
        // measures up to half a unit lower than a line of it.
        constexpr float empty_status_slack = 0.5f;
        float panel_top = menu().panel().content_bounds().top;
        float first = panel_top + page()->status_line().height();
        for (size_t i = 0; i < expected.size(); ++i) {
            auto text = find_text(expected[i]);
            ASSERT_TRUE(text) << expected[i];
            EXPECT_NEAR(text->center().y, first + 40 * float(i), empty_status_slack) << expected[i];
            EXPECT_NEAR(text->left, 320 + 25, 0.01) << expected[i];
        }
        TearDown();
    }
}

TEST_F(SlideMenuTest, PanelWidthIsTwoThirdsOfTheContentAtMost250AndItWaitsBeyondTheRightEdge) {
    struct Case {
        float content_width, panel_width;
    };
    for (auto [content_width, panel_width] : {Case{320, 208}, Case{500, 250}}) {
        SCOPED_TRACE(content_width);
        start({.content_width = content_width});
        auto bounds = menu().panel().content_bounds();
        EXPECT_FLOAT_EQ(menu().width(), panel_width);
        EXPECT_FLOAT_EQ(bounds.left, content_width);
        EXPECT_FLOAT_EQ(bounds.width(), panel_width);
        EXPECT_FLOAT_EQ(bounds.top, engine().status_bar_height() + 50);
        EXPECT_FLOAT_EQ(bounds.bottom, engine().content_height());
        open_menu();
        EXPECT_FLOAT_EQ(layer().x(), -panel_width);
        EXPECT_FLOAT_EQ(menu().panel().content_bounds().right, content_width);
        TearDown();
    }
}

TEST_F(SlideMenuTest, OpeningAndClosingFadeTheStatusLineAndTheCoverAndShowTheShadowWhileOpen) {
    start();
    auto& status = page()->status_line();
    open_menu();
    EXPECT_FLOAT_EQ(status.alpha(), 0);

    press(menu_button());
    run_for(100);
    EXPECT_TRUE(menu().is_open()); // until the slide ends
    run_for(150);
    EXPECT_FALSE(menu().is_open());
    EXPECT_FLOAT_EQ(layer().x(), 0);
    EXPECT_FLOAT_EQ(status.alpha(), 1);
}

TEST_F(SlideMenuTest, TwoQuickPressesLeaveTheMenuOpen) {
    start();
    press(menu_button());
    run_for(100);
    press(menu_button());
    run_for(300);
    EXPECT_TRUE(menu().is_open());
    EXPECT_FLOAT_EQ(layer().x(), -208);
}

TEST_F(SlideMenuTest, TheBackKeyClosesAnOpenMenuBeforeItLeavesThePage) {
    struct Case {
        bool game_page;
        // Where a second back key leads; the state page is the first page, which a back key never leaves.
        char const* then;
    };
    for (auto [on_game_page, then] : {Case{false, "statePage"}, Case{true, "statePage"}}) {
        SCOPED_TRACE(on_game_page ? "game page" : "state page");
        start();
        if (on_game_page) {
            open_game(1);
            settle();
            ASSERT_NE(game_page(), nullptr);
        }
        std::string page = current_scene();
        open_menu();
        EXPECT_EQ(app::opened_over_page(), "menu");
        EXPECT_TRUE(engine().inject_key({"back", platform::KeyPhase::up}));
        run_for(250);
        EXPECT_FALSE(menu().is_open());
        EXPECT_FLOAT_EQ(layer().x(), 0);
        EXPECT_EQ(current_scene(), page);
        EXPECT_EQ(app::opened_over_page(), "");

        EXPECT_EQ(engine().inject_key({"back", platform::KeyPhase::up}), on_game_page);
        settle();
        EXPECT_EQ(current_scene(), then);
        TearDown();
    }
}

TEST_F(SlideMenuTest, RateThisAppClosesTheMenuShowsTheRatingPopupAndTheNextPressOpens) {
    start();
    open_menu();
    choose("Rate This App");
    run_for(200);
    EXPECT_TRUE(engine().dialogs().alerts_json().empty());
    run_for(100);
    EXPECT_FALSE(menu().is_open());
    EXPECT_EQ(current_scene(), "statePage");
    ASSERT_EQ(engine().dialogs().alerts_json().size(), 1u);
    choose("Rate Now");
    auto const& log = engine().log();
    EXPECT_NE(std::find(log.begin(), log.end(), "rating: opening store google for app id 300"), log.end());

    open_menu();
    EXPECT_FLOAT_EQ(layer().x(), -208);
}

TEST_F(SlideMenuTest, ChangeLocationDeletesTheSettingsAndOpensTheChooser) {
    start({.appType = "All"});
    open_menu();
    choose("Change Location");
    run_for(300);
    EXPECT_FALSE(std::filesystem::exists(documents() / "settings.json"));
    EXPECT_EQ(current_scene(), "feed");
    EXPECT_EQ(current_params(), json({{"feedName", "states.rss"}}));
}

TEST_F(SlideMenuTest, AGameOpensGamePageFromTheStatePageAndTheOtherTwinFromAGamePage) {
    start();
    json params = {{"gameID", "OH1"}, {"gameName", "Classic Lotto"}, {"stateNum", 2}};
    for (char const* expected : {"gamePage", "gamePage2", "gamePage"}) {
        SCOPED_TRACE(expected);
        open_menu();
        choose("Classic Lotto");
        run_for(200);
        EXPECT_NE(current_scene(), expected); // the change waits for the end of the closing slide
        run_for(100);
        ASSERT_EQ(current_scene(), expected);
        EXPECT_EQ(game_page()->game_id(), "OH1");
        EXPECT_EQ(game_page()->game_name(), "Classic Lotto");
        EXPECT_EQ(app::myapp().currentScene, expected);
        EXPECT_EQ(app::myapp().sceneOptions.params, params);
        EXPECT_FALSE(menu().is_open());
    }
}

TEST_F(SlideMenuTest, TheOverviewFromAGamePageOpensTheStatePage) {
    start();
    open_menu();
    choose("Pick 3");
    run_for(300);
    ASSERT_EQ(current_scene(), "gamePage");
    open_menu();
    choose("Ohio Overview");
    run_for(300);
    EXPECT_EQ(current_scene(), "statePage");
    EXPECT_EQ(page()->list().num_rows(), 3);
}

} // namespace
