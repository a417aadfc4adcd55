/*
 * Runs the state page inside a started app and judges it from outside: the tests act through
 * touches, scene changes and system events, then compare the listed rows, the number of catalogue
 * downloads and the current scene. The cached states.rss links the steps, because the page lists
 * from that file and a refresh downloads it anew; a test that wants other content must therefore
 * write the file before the page is shown again. The start makes a download of its own, so a test
 * that notes a count to compare with takes it after the start. Tests on the served fixture fetch
 * from a local sample server.
 */
#include "app/context.h"
#include "platform/draw/line.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/ads.h"
#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/gated_front.h"
#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;
using pagetest::PageTest;

class StatePageTest : public PageTest {
protected:
    // Whether the row shows a text that reads exactly so.
    bool row_shows(int index, std::string const& text) {
        // Rows count from 1. A row that has no group gives false, so a missing row fails the
        // expectation instead of crashing the test.
        auto group = page()->list().row_group(index);
        return group && shows(*group, text);
    }
    // Searches depth first, because a row may hold its texts in nested groups. The whole text has
    // to match, so "Pick 3" is not found in a longer text that contains it.
    static bool shows(platform::Group const& group, std::string const& text) {
        for (auto const& child : group.children()) {
            if (auto const* shown = dynamic_cast<platform::Text const*>(child.get());
                shown && shown->text() == text)
                return true;
            if (auto const* inner = dynamic_cast<platform::Group const*>(child.get());
                inner && shows(*inner, text))
                return true;
        }
        return false;
    }
    // A stage point on the list's first row.
    platform::Point on_first_row() {
        // The row is dereferenced unchecked, so call this only while the list has rows. The point
        // is taken from the bounds at the time of the call and lies 20 units below the row's top
        // edge.
        auto bounds = page()->list().row_group(1)->content_bounds();
        return {60, bounds.top + 20};
    }
    // Replaces the cached catalogue (nothing: removes it), then leaves the page and comes back to it.
    void reopen_with(std::optional<std::string> const& cached) {
        // The file has to change before the scenes do: the page empties its list when it is hidden
        // and reads the cache again when it is shown. An empty string would still write a file;
        // only an absent value removes it.
        if (cached)
            std::ofstream(caches() / "states.rss", std::ios::binary) << *cached;
        else
            std::filesystem::remove(caches() / "states.rss");
        engine().scenes().go_to("feed", {.effect = "fade", .time_ms = 0});
        engine().scenes().go_to("statePage", {.effect = "fade", .time_ms = 0});
    }
};

TEST_F(StatePageTest, ListsTheEntryAtStateNumInCatalogueOrderUnderTheBarAndItsStatusLine) {
    start();
    ASSERT_EQ(current_scene(), "statePage");
    auto& list = page()->list();
    ASSERT_EQ(list.num_rows(), 3);
    EXPECT_TRUE(row_shows(1, "Classic Lotto"));
    EXPECT_TRUE(row_shows(2, "Pick 3"));
    EXPECT_TRUE(row_shows(3, "Rolling Cash 5"));
    EXPECT_TRUE(find_text("Ohio"));

    // Bar of 50 under the status strip, the status line directly below it, the list from there down.
    auto& status = page()->status_line();
    float bar_bottom = engine().status_bar_height() + 50;
    EXPECT_FLOAT_EQ(status.content_bounds().top, bar_bottom);
    // The stage is 320 units wide, as the list's width below confirms, so 160 is its centre.
    EXPECT_FLOAT_EQ(status.content_bounds().center().x, 160);
    EXPECT_EQ(status.font(), platform::native_system_font_bold);
    EXPECT_FLOAT_EQ(status.font_size(), 12);
    EXPECT_FALSE(status.text().empty());
    // The status line is laid out before its text is set, and an empty text of Liberation Sans Bold measures
    // up to half a unit lower than a line of it.
    constexpr float empty_status_slack = 0.5f;
    auto list_bounds = list.content_bounds();
    EXPECT_NEAR(list_bounds.top, bar_bottom + status.height(), empty_status_slack);
    EXPECT_FLOAT_EQ(list_bounds.bottom, engine().content_height());
    EXPECT_FLOAT_EQ(list_bounds.width(), 320);
}

TEST_F(StatePageTest, StatusLineAndRowsComeFromTheCachedCatalogueAndAFailedRefreshKeepsItsTime) {
    start();
    // 1457212000 - 3600 is 1457208400, which is 72400 seconds into 5 March 2016 in UTC, or
    // 20:06:40; that gives the text expected below. The time must be set before displayFeed, which
    // takes the status line from the file's time.
    testing_support::set_file_time(caches() / "states.rss", 1457212000 - 3600);
    page()->displayFeed("states.rss");
    auto shown = page()->status_line().text();
    EXPECT_EQ(shown, "Last Updated 03/05/16 08:06:40 PM");
    // Kept for a comparison by identity: the rebuilt rows read the same as before, so their texts
    // could not tell a rebuilt list from an untouched one.
    auto first_row = page()->list().row_group(1);

    press(page()->refresh_button());
    EXPECT_EQ(catalogue_downloads(), 2); // the context's at start, then this one
    settle();
    // The failed download leaves the cached file as it was, so its time, and with it the status
    // line, stays the same.
    EXPECT_EQ(page()->status_line().text(), shown);
    ASSERT_EQ(page()->list().num_rows(), 3);
    EXPECT_NE(page()->list().row_group(1), first_row); // rebuilt from the cached copy
}

TEST_F(StatePageTest, APullOfMoreThanSixtyRefreshesAtTheTopLimit) {
    struct Case {
        float pull;
        int refreshes;
    };
    // The two cases sit on either side of the limit: a pull of exactly 60 does nothing and 61
    // refreshes, so the comparison has to be a strict one.
    for (auto [pull, refreshes] : {Case{60, 0}, Case{61, 1}}) {
        SCOPED_TRACE(pull);
        start();
        int before = catalogue_downloads();
        auto point = on_first_row();
        drag(point.x, point.y, pull);
        EXPECT_EQ(catalogue_downloads(), before + refreshes);
        // The drag begins on a row, so this also checks that a pull is not taken for a tap that
        // opens the game.
        EXPECT_EQ(current_scene(), "statePage");
        // Each round needs an app of its own, so it is taken down by hand here. GoogleTest calls
        // TearDown once more after the body, which means the fixture's TearDown has to bear a
        // second call.
        TearDown();
    }
}

TEST_F(StatePageTest, RefreshButtonActsOnThePressAndTurnsAFurther720DegreesEachTime) {
    start();
    auto& button = page()->refresh_button();
    auto centre = button.content_bounds().center();
    int before = catalogue_downloads();
    // Pressed and released in separate steps to show which of them acts: the count rises on the
    // press, before any frame has run, and the release adds nothing.
    touch(platform::TouchPhase::began, centre.x, centre.y);
    EXPECT_EQ(catalogue_downloads(), before + 1);
    // Stops in the middle of the turn, so the angle lies strictly between 0 and 720 and the next
    // press meets a button that is still turning.
    run_for(500);
    touch(platform::TouchPhase::ended, centre.x, centre.y);
    EXPECT_EQ(catalogue_downloads(), before + 1);
    float turned = button.rotation();
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 720);

    press(button);
    EXPECT_EQ(catalogue_downloads(), before + 2);
    run_for(1100);
    // A further 720 degrees, on to the next upright place.
    EXPECT_GE(button.rotation(), turned + 720);
    // The turn ends on a multiple of 360 even when it began at a slant: from 300 the least is
    // 1020, and the next upright place is 1080. std::remainder gives the signed distance to the
    // nearest multiple, so an angle just below one passes as well as one just above.
    EXPECT_NEAR(std::remainder(button.rotation(), 360.0f), 0, 0.01);
}

TEST_F(StatePageTest, ATapOnTheStatusBarRefreshes) {
    start();
    int before = catalogue_downloads();
    // Half the strip's height is a point inside the status strip, above the page's own bar, so no
    // button of the page takes the tap.
    tap(160, engine().status_bar_height() / 2);
    EXPECT_EQ(catalogue_downloads(), before + 1);
}

TEST_F(StatePageTest, AResumeIsServedOnceAndWaitsForTheStatePageWhileAGamePageShows) {
    start();
    int before = catalogue_downloads();
    engine().inject_system({"applicationResume"});
    run_for(100);
    EXPECT_EQ(catalogue_downloads(), before + 1);
    EXPECT_FALSE(app::myapp().reloadTrueStates);

    auto point = on_first_row();
    tap(point.x, point.y);
    ASSERT_EQ(current_scene(), "gamePage");
    // With the game page in front the resume only raises the flag. The flag has to outlast the
    // wait and the download must not start yet.
    engine().inject_system({"applicationResume"});
    run_for(100);
    EXPECT_TRUE(app::myapp().reloadTrueStates);
    EXPECT_EQ(catalogue_downloads(), before + 1);

    // Coming back to the page uses up the flag. The total is two above the start, one for each
    // resume, so showing the page adds no download of its own.
    engine().scenes().go_to("statePage", {.effect = "fade", .time_ms = 0});
    run_for(100);
    EXPECT_FALSE(app::myapp().reloadTrueStates);
    EXPECT_EQ(catalogue_downloads(), before + 2);
}

TEST_F(StatePageTest, ARowTapOpensItsGameEvenWithTheMenuOpen) {
    for (bool menu_open : {false, true}) {
        SCOPED_TRACE(menu_open);
        start();
        if (menu_open) {
            press(menu_button());
            // Gives the menu time to open; the assertion below makes sure that the second round
            // really taps with it open.
            run_for(250);
            ASSERT_TRUE(page()->menu().is_open());
        }
        auto point = on_first_row();
        tap(point.x, point.y);
        ASSERT_EQ(current_scene(), "gamePage");
        EXPECT_EQ(game_page()->game_id(), "OH1");
        EXPECT_EQ(game_page()->game_name(), "Classic Lotto");
        // The scene parameter counts states from zero while the setting counts from one: the entry
        // that settings.json stores as 2 is passed on as 1.
        json params = {{"gameID", "OH1"}, {"gameName", "Classic Lotto"}, {"stateNum", 1}};
        EXPECT_EQ(app::myapp().currentScene, "gamePage");
        EXPECT_EQ(app::myapp().sceneOptions.params, params);
        TearDown();
    }
}

TEST_F(StatePageTest, HidingEmptiesTheListAndShowingRefillsItWithoutTheGamePages) {
    start();
    auto& scenes = engine().scenes();
    scenes.go_to("feed", {.effect = "fade", .time_ms = 0});
    // Hiding keeps the page and its view and drops only the rows, so the list can still be asked
    // for its length from another scene.
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->list().num_rows(), 0);

    scenes.go_to("gamePage2", {.effect = "fade", .time_ms = 0});
    scenes.go_to("statePage", {.effect = "fade", .time_ms = 0});
    EXPECT_EQ(page()->list().num_rows(), 3);
    // Showing the state page also removes the game page's scene, so the next game opens on a newly
    // built one.
    EXPECT_EQ(scenes.find("gamePage2"), nullptr);
}

TEST_F(StatePageTest, WithoutAUsableCatalogueEntryThePageShowsItsBarAndAnEmptyList) {
    struct Case {
        char const* name;
        std::optional<std::string> cached; // nothing: no file
        long long stateNum;
    };
    // Three ways to have nothing to list: no file, a file that does not parse, and a sound
    // catalogue asked for a state number beyond its entries.
    for (auto const& [name, cached, stateNum] :
         {Case{"missing", std::nullopt, 2}, Case{"not json", std::string("<html>502</html>"), 2},
          Case{"no entry", pagetest::catalogue().dump(), 7}}) {
        SCOPED_TRACE(name);
        auto settings = pagetest::ohio_settings();
        settings["stateNum"] = stateNum;
        start({.settings = settings});
        reopen_with(cached);
        EXPECT_EQ(current_scene(), "statePage");
        EXPECT_TRUE(find_text("Ohio"));
        EXPECT_EQ(page()->list().num_rows(), 0);
        // The status line tells the file's time, not whether its content is usable, so it is empty
        // only where the file is missing. The broken file still shows a time.
        EXPECT_EQ(page()->status_line().text().empty(), !cached.has_value());
        TearDown();
    }
}

// The sample server outlives the app, which closes its connections first.
class StatePageServedTest : public StatePageTest {
protected:
    // GoogleTest runs TearDown before it destroys the fixture's members, so the server is still
    // there while the app is taken down.
    testing_support::ServerProcess m_server{
        {"--data", (testing_support::build_dir() / "sample-data").string()}};
};

TEST_F(StatePageServedTest, ARefreshRecoversFromABrokenCatalogue) {
    ASSERT_TRUE(m_server.started());
    start({.settings = json{{"stateName", "California"},
                            {"stateID", "CA"},
                            {"stateNum", 2},
                            {"menuInfo", json::array()}},
           .server = m_server.url()});
    // Starts from a page that has already failed to list, so the rows counted later can only come
    // from the refresh.
    reopen_with("{\"truncated\": ");
    ASSERT_EQ(page()->list().num_rows(), 0);

    press(page()->refresh_button());
    settle();
    std::ifstream served(testing_support::build_dir() / "sample-data" / "states.json");
    auto states = json::parse(served, nullptr, false);
    // The expected count is read from the file the server hands out, so the sample data may change
    // without touching the test. Setting 2 means index 1 here, as the array counts from zero.
    EXPECT_EQ(page()->list().num_rows(), int(states.at(1).at("game").size()));
    EXPECT_TRUE(row_shows(1, states[1]["game"][0]["@attributes"]["game_name"]));
}

// The start's refresh and the page's first listing read the catalogue moments apart; from a cached
// catalogue the page lists first, at once (ui/tests/showing_listing_test.cpp has the other order): when
// the refresh would list the very bytes the page listed, the rows stay and each asks for its jackpot once.
// A changed catalogue is listed again from the download; a resume and the user's refresh list afresh.
TEST_F(StatePageServedTest, AStartsRefreshThatConfirmsTheListedCatalogueKeepsTheRows) {
    ASSERT_TRUE(m_server.started());
    auto served = testing_support::read_file(testing_support::build_dir() / "sample-data" / "states.json");
    auto first_game = json::parse(served).at(1).at("game").at(0)["@attributes"]["game_id"].get<std::string>();
    struct Case {
        char const* name;
        std::string cached;
        int jackpots;
    };
    // The second catalogue differs from the served one by a trailing newline alone. It holds the
    // same games, yet its bytes differ, so the download is listed again and the first game asks
    // for its jackpot twice instead of once.
    for (auto const& c :
         {Case{"listed, then confirmed", served, 1}, Case{"listed, then changed", served + "\n", 2}}) {
        SCOPED_TRACE(c.name);
        testing_support::GatedFront gate(m_server.url(), "/lottery/xmltojson.php");
        launch({.settings = json{{"stateName", "California"},
                                 {"stateID", "CA"},
                                 {"stateNum", 2},
                                 {"menuInfo", json::array()}},
                .cached = c.cached,
                .server = gate.url(),
                .start_event = true});
        // The catalogue's answer waits until the page has shown and listed its cached copy.
        frames_until([&] { return page() && page()->list().num_rows() > 0; });
        // Guards the order this test is about: had the catalogue's answer already arrived, the
        // page might have listed the download and not the cached copy.
        auto const& all = engine().http().transfers();
        ASSERT_TRUE(std::all_of(all.begin(), all.end(), [](auto const& transfer) {
            return transfer.file != "states.rss" ||
                   transfer.status == platform::TransferRecord::Status::pending;
        }));
        gate.open();
        settle();
        // The closing ampersand ends the id, so a game whose id merely begins with this one is not
        // counted.
        auto jackpots = [&] { return transfers_to("getJackpot.php?gameId=" + first_game + "&"); };
        // Both cases download equally often; only the jackpot requests tell whether the rows were
        // kept or built again.
        EXPECT_EQ(catalogue_downloads(), 2);
        EXPECT_EQ(jackpots(), c.jackpots);
        EXPECT_EQ(transfers_to("gamepage.php?gameId=" + first_game), c.jackpots);

        engine().inject_system({"applicationResume"});
        settle();
        EXPECT_EQ(catalogue_downloads(), 3);
        // The bytes are still the same as those listed, but a resume lists afresh regardless, so
        // one more jackpot request follows. The refresh below does the same.
        EXPECT_EQ(jackpots(), c.jackpots + 1);

        press(page()->refresh_button());
        settle();
        EXPECT_EQ(catalogue_downloads(), 4);
        EXPECT_EQ(jackpots(), c.jackpots + 2);
        TearDown();
    }
}

TEST_F(StatePageTest, AMissingGameListIsRebuiltFromTheEntryAndSaved) {
    auto settings = pagetest::ohio_settings();
    settings.erase("menuInfo");
    start({.settings = settings});
    std::ifstream file(documents() / "settings.json");
    auto saved = json::parse(file, nullptr, false);
    // The rebuilt game list is saved beside the chosen state, which must come through the save
    // unchanged.
    EXPECT_EQ(saved["stateNum"], 2);
    EXPECT_EQ(saved["menuInfo"], json::parse(R"([{"gameId": "OH1", "gamename": "Classic Lotto"},
        {"gameId": "OH2", "gamename": "Pick 3"}, {"gameId": "OH3", "gamename": "Rolling Cash 5"}])"));
}

TEST_F(StatePageTest, TheOverviewEntryBuildsThePageAfresh) {
    start();
    // A weak pointer, so that the test does not keep the old view alive itself. Its expiry proves
    // that the page was destroyed and not just hidden and shown again.
    std::weak_ptr<platform::Group> old_view = page()->view_ptr();
    press(menu_button());
    run_for(250);
    auto entry = find_text("Ohio Overview");
    ASSERT_TRUE(entry);
    tap(*entry);
    run_for(300);
    EXPECT_EQ(current_scene(), "statePage");
    EXPECT_TRUE(old_view.expired());
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->menu().is_open());
    EXPECT_EQ(page()->list().num_rows(), 3);
}

TEST_F(StatePageTest, TheOverviewEntryBuildsThePageAfreshAlsoAfterAnInterstitial) {
    start({.interstitials = true});
    run_for(600); // the first interstitial has loaded
    for (int pageLoads : {1, 2}) {
        SCOPED_TRACE(pageLoads);
        // Taken anew in each round, because the second round has to see the end of the page that
        // the first one built.
        std::weak_ptr<platform::Group> old_view = page()->view_ptr();
        press(menu_button());
        run_for(250);
        tap(*find_text("Ohio Overview"));
        run_for(300);
        EXPECT_EQ(app::myapp().pageLoads, pageLoads);
        EXPECT_TRUE(old_view.expired());
        // The second page load brings the interstitial. While it is up the old page is already
        // gone and no scene is current; the new page appears only after the ad is closed.
        if (pageLoads == 2) {
            ASSERT_TRUE(engine().ads().interstitial_visible());
            EXPECT_EQ(current_scene(), "");
            engine().ads().close_interstitial();
        }
        ASSERT_EQ(current_scene(), "statePage");
        EXPECT_EQ(page()->list().num_rows(), 3);
    }
}

// The gap a pull opens shows an arrow, which turns into the turning wheel once the pull would refresh;
// nothing shows once the finger lets go.
TEST_F(StatePageTest, APullShowsAnArrowThenTheWheel) {
    start();
    auto top = page()->list().content_bounds().top;
    struct Step {
        platform::TouchPhase phase;
        float dy;
        bool arrow, wheel;
    };
    touch(platform::TouchPhase::began, 160, top + 20);
    // Lives outside the loop because the steps are one continuous pull: the finger stays down from
    // the touch above until the last step ends it.
    float pulled = 0;
    for (auto step : {Step{platform::TouchPhase::moved, 30, true, false},
                      Step{platform::TouchPhase::moved, 100, false, true},
                      Step{platform::TouchPhase::ended, 100, false, false}}) {
        SCOPED_TRACE(step.dy);
        // Moves the finger in tens, as a real drag would. The first step goes to 10, 20 and 30,
        // the second from 40 to 100; the third finds the pull already at 100, skips the loop and
        // just lifts the finger.
        for (; pulled < step.dy; pulled += 10)
            touch(platform::TouchPhase::moved, 160, top + 20 + pulled + 10);
        touch(step.phase, 160, top + 20 + step.dy);
        frames();
        EXPECT_EQ(page()->pull_indicator().shows_arrow(), step.arrow);
        EXPECT_EQ(page()->pull_indicator().shows_spinner(), step.wheel);
    }
}

} // namespace
