#include "app/context.h"
#include "platform/draw/image.h"
#include "platform/draw/line.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/ads.h"
#include "platform/widgets/dialogs.h"
#include "screens/rows/tests/cached_rules.h"
#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;
using pagetest::PageTest;

void expect_bounds(platform::Bounds const& actual, platform::Bounds const& expected,
                   float tolerance = 0.01f) {
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

class GamePageTest : public PageTest {
protected:
    void open_menu() {
        press(menu_button());
        run_for(250);
        ASSERT_TRUE(game_page()->menu().is_open());
    }
    void choose(std::string const& caption) {
        auto entry = find_text(caption);
        ASSERT_TRUE(entry) << caption;
        tap(*entry);
        run_for(300);
    }
    int feed_transfers(std::string const& gameId) { return transfers_to("gamepage.php?gameId=" + gameId); }
    std::vector<std::string> existing() { return engine().scenes().existing(); }
};

TEST_F(GamePageTest, TheScreenFromBackToFront) {
    start();
    open_game(1);
    ASSERT_EQ(current_scene(), "gamePage");
    auto& game = *game_page();
    auto const& children = game.view()->children();
    ASSERT_EQ(children.size(), 9u);
    float width = 320, height = engine().content_height(), status_bar = engine().status_bar_height();
    float bar_bottom = status_bar + 50;
    float top = bar_bottom + game.status_line().height();
    // The status line is laid out before its text is set, and an empty text of Liberation Sans Bold measures
    // up to half a unit lower than a line of it.
    constexpr float empty_status_slack = 0.5f;

    auto const* background = dynamic_cast<platform::Rect const*>(children[0].get());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->fill(), platform::grey(0.95f));
    expect_bounds(background->content_bounds(), {0, 0, width, height});

    ASSERT_EQ(children[1].get(), &game.bar());
    EXPECT_EQ(game.bar().getLabel(), "Classic Lotto");
    EXPECT_FLOAT_EQ(game.bar().barHeight(), bar_bottom);
    struct Button {
        char const* id;
        float x, width, height;
    };
    for (auto [id, x, button_width, button_height] :
         {Button{"back", 33, 36, 32}, Button{"menu", width - 33, 36, 32},
          Button{"refresh", width - 60, 16, 16}}) {
        SCOPED_TRACE(id);
        auto* button = pagetest::find_button(game.bar(), id);
        ASSERT_TRUE(button);
        EXPECT_FLOAT_EQ(button->content_bounds().center().x, x);
        EXPECT_FLOAT_EQ(button->content_bounds().center().y, status_bar + 25);
        EXPECT_FLOAT_EQ(button->width(), button_width);
        EXPECT_FLOAT_EQ(button->height(), button_height);
    }
    EXPECT_EQ(&game.refresh_button(), pagetest::find_button(game.bar(), "refresh"));
    // Each takes touches over a finger's size, 44 by 44; the refresh button's area grows to the left
    // only, clear of the menu button's drawing.
    float bar_y = status_bar + 25;
    auto* menu = pagetest::find_button(game.bar(), "menu");
    EXPECT_TRUE(pagetest::find_button(game.bar(), "back")->takes({33 + 21, bar_y + 21}));
    EXPECT_TRUE(menu->takes({width - 33 + 21, bar_y - 21}));
    EXPECT_TRUE(game.refresh_button().takes({width - 60 - 30, bar_y + 21}));
    EXPECT_FALSE(game.refresh_button().takes({width - 33 - 17, bar_y}));
    EXPECT_TRUE(menu->takes({width - 33 - 17, bar_y}));

    auto const* rule = dynamic_cast<platform::Line const*>(children[2].get());
    ASSERT_TRUE(rule);
    EXPECT_FLOAT_EQ(rule->content_bounds().center().y, bar_bottom - 1);
    EXPECT_FLOAT_EQ(rule->stroke_width(), 3);
    EXPECT_EQ(rule->stroke_color(), platform::grey(0.35f));
    EXPECT_FLOAT_EQ(rule->alpha(), 0.15f);

    auto& status = game.status_line();
    EXPECT_EQ(status.parent(), &game.bar());
    EXPECT_FLOAT_EQ(status.content_bounds().top, bar_bottom);
    EXPECT_FLOAT_EQ(status.content_bounds().center().x, width / 2);
    EXPECT_EQ(status.font(), platform::native_system_font_bold);
    EXPECT_FLOAT_EQ(status.font_size(), 12);

    auto const* backdrop = dynamic_cast<platform::Rect const*>(children[3].get());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->fill(), platform::grey(0.8f));
    expect_bounds(backdrop->content_bounds(), {0, top, width, height - 50}, empty_status_slack);

    // The pull's arrow and wheel beneath the list, hidden while no finger pulls it.
    for (int i : {4, 5})
        EXPECT_FALSE(children[size_t(i)]->is_visible()) << i;

    // The list as high as the content, so it reaches below the screen; the menu panel with it.
    auto& list = game.list();
    EXPECT_EQ(list.parent(), children[6].get());
    expect_bounds(list.content_bounds(), {0, top, width, top + height}, empty_status_slack);
    EXPECT_EQ(list.num_rows(), 4);
    EXPECT_NEAR(game.menu().panel().content_bounds().height(), height + game.status_line().height(),
                empty_status_slack);

    ASSERT_EQ(children[7].get(), &game.dim_layer());
    EXPECT_EQ(game.dim_layer().fill(), platform::black());
    EXPECT_FLOAT_EQ(game.dim_layer().alpha(), 0);
    expect_bounds(game.dim_layer().content_bounds(), {0, 0, width, height});

    auto const* strip = children[8].get();
    EXPECT_FALSE(strip->is_visible());
    expect_bounds(strip->content_bounds(), {0, 0, width, status_bar});
}

TEST_F(GamePageTest, OnlyTheFirstTwinServesTheResumeFlag) {
    start();
    engine().inject_system({"applicationStart"});
    open_game(1);
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(feed_transfers("OH1"), 2); // the state page row's prefetch, then the resume check's refresh
    EXPECT_FALSE(app::myapp().reloadTrue);

    open_menu();
    choose("Pick 3");
    ASSERT_EQ(current_scene(), "gamePage2");
    EXPECT_EQ(game_page()->list().num_rows(), 4); // the cached feed, without a transfer
    int before = feed_transfers("OH2");
    engine().inject_system({"applicationResume"});
    run_for(100);
    EXPECT_EQ(feed_transfers("OH2"), before);
    EXPECT_TRUE(app::myapp().reloadTrue);

    // A flag set while another page showed is served by the next first twin.
    open_menu();
    choose("Rolling Cash 5");
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(feed_transfers("OH3"), 2);
    EXPECT_FALSE(app::myapp().reloadTrue);
}

TEST_F(GamePageTest, APullOfMoreThanSixtyRefreshesAtTheTopLimit) {
    struct Case {
        float pull;
        int refreshes;
    };
    for (auto [pull, refreshes] : {Case{60, 0}, Case{61, 1}}) {
        SCOPED_TRACE(pull);
        start();
        open_game(2);
        ASSERT_EQ(current_scene(), "gamePage");
        int before = feed_transfers("OH2");
        auto point = on_draw(1);
        drag(point.x, point.y, pull);
        EXPECT_EQ(feed_transfers("OH2"), before + refreshes);
        EXPECT_TRUE(engine().scenes().overlay_name().empty());
        TearDown();
    }
}

TEST_F(GamePageTest, RefreshButtonTurnsAFurther720OnEveryPressAndTheStatusBarRefreshesToo) {
    start();
    open_game(1);
    auto& button = game_page()->refresh_button();
    int before = feed_transfers("OH1");
    press(button);
    EXPECT_EQ(feed_transfers("OH1"), before + 1);
    run_for(500);
    float turned = button.rotation();
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 720);
    press(button);
    EXPECT_EQ(feed_transfers("OH1"), before + 2);
    run_for(1100);
    // A further 720 degrees, on to the next upright place.
    EXPECT_GE(button.rotation(), turned + 720);
    EXPECT_NEAR(std::remainder(button.rotation(), 360.0f), 0, 0.01);

    tap(160, engine().status_bar_height() / 2);
    EXPECT_EQ(feed_transfers("OH1"), before + 3);
}

TEST_F(GamePageTest, TheRefreshButtonComesToRestUprightWhenPressedAgainWhileItTurns) {
    start();
    for (bool on_game_page : {false, true}) {
        if (on_game_page)
            open_game(1);
        auto& button = on_game_page ? game_page()->refresh_button() : page()->refresh_button();
        for (double second_press_ms : {100.0, 300.0, 650.0, 950.0}) {
            SCOPED_TRACE(std::string(on_game_page ? "game page, " : "state page, ") + "second press after " +
                         std::to_string(int(second_press_ms)) + " ms");
            press(button);
            run_for(second_press_ms);
            float turned = button.rotation();
            press(button);
            run_for(1100);
            float rest = button.rotation();
            EXPECT_GE(rest, turned + 720 - 0.01f);
            EXPECT_LT(rest, turned + 1080);
            EXPECT_NEAR(std::remainder(rest, 360.0f), 0, 0.01) << rest;
        }
    }
}

TEST_F(GamePageTest, WithoutAFeedFileTheAlertAndLastUpdatedAloneThenAFailedRefreshListsTheCopyAndItsTime) {
    start({.cached_feeds = false});
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(engine().dialogs().alerts_json(),
              json::parse(R"([{"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                               "buttons": ["OK"]}])"));
    EXPECT_EQ(game_page()->list().num_rows(), 0);
    EXPECT_EQ(game_page()->status_line().text(), "Last Updated");
    dismiss_alerts();

    testing_support::write_file(caches() / "OH1.rss", pagetest::feed("OH1").dump());
    testing_support::set_file_time(caches() / "OH1.rss", 1457212000 - 3600);
    press(game_page()->refresh_button());
    settle();
    EXPECT_TRUE(engine().dialogs().alerts_json().empty());
    EXPECT_EQ(game_page()->list().num_rows(), 4);
    EXPECT_EQ(game_page()->status_line().text(), "Last Updated 03/05/16 08:06:40 PM");
}

TEST_F(GamePageTest, WithCachedRulesTheLatestDrawSaysTheNextDrawFromTheFirstListing) {
    start();
    rowtest::cache_rules(caches(), "OH1", rowtest::tuesday_and_saturday_nights);
    // Friday 4 March 2016 at 10:00 PM in New York, the feed's latest draw that day's: Saturday's draw at
    // 10:59 PM there is more than a day away, and the phone's clock (UTC here) reads it as Sunday morning.
    engine().clock().advance_wall_seconds(1457146800 - engine().clock().now_seconds());
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    ASSERT_EQ(game_page()->game_id(), "OH1");
    EXPECT_TRUE(find_text("Sunday 3:59 AM"));
}

TEST_F(GamePageTest, ATapOnADrawWhileTheMenuIsOutOnlyClosesIt) {
    start();
    open_game(1);
    open_menu();
    auto point = on_draw(1);
    tap(point.x, point.y);
    run_for(250);
    auto& game = *game_page();
    EXPECT_FALSE(game.menu().is_open());
    EXPECT_FLOAT_EQ(game.status_line().alpha(), 1);
    EXPECT_TRUE(engine().scenes().overlay_name().empty());
    EXPECT_FLOAT_EQ(game.dim_layer().alpha(), 0);

    tap(point.x, point.y);
    EXPECT_EQ(engine().scenes().overlay_name(), "payouts");
}

TEST_F(GamePageTest, TheOverlayDimsThePageAndItsClosingUndimsItAtOnce) {
    for (bool by_key : {false, true}) {
        SCOPED_TRACE(by_key);
        start();
        open_game(1);
        auto& game = *game_page();
        auto point = on_draw(2);
        tap(point.x, point.y);
        auto* overlay = dynamic_cast<pagetest::PayoutsStandIn*>(engine().scenes().overlay_scene());
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->params(),
                  json({{"gameID", "OH1"}, {"date", "2016-03-03"}, {"pageTitle", "Payouts: 2016-03-03"}}));
        EXPECT_EQ(overlay->parent(), &game);
        run_for(120);
        EXPECT_GT(game.dim_layer().alpha(), 0);
        EXPECT_LT(game.dim_layer().alpha(), 0.5f);
        run_for(200);
        EXPECT_FLOAT_EQ(game.dim_layer().alpha(), 0.5f);

        int pageLoads = app::myapp().pageLoads;
        if (by_key)
            back_key();
        else
            tap(160, 300);
        EXPECT_FLOAT_EQ(game.dim_layer().alpha(), 0);
        EXPECT_TRUE(engine().scenes().overlay_name().empty());
        EXPECT_EQ(existing(), std::vector<std::string>{"gamePage"});
        EXPECT_EQ(current_scene(), "gamePage");
        EXPECT_EQ(app::myapp().pageLoads, pageLoads);
        TearDown();
    }
}

TEST_F(GamePageTest, AnOverlayClosedWhileItIsStillComingUpUndimsThePageToo) {
    for (bool by_key : {false, true}) {
        SCOPED_TRACE(by_key);
        start();
        open_game(1);
        auto& game = *game_page();
        auto point = on_draw(1);
        tap(point.x, point.y);
        run_for(100);
        ASSERT_EQ(engine().scenes().overlay_name(), "payouts");
        if (by_key)
            back_key();
        else
            tap(160, 300);
        run_for(300);
        EXPECT_TRUE(engine().scenes().overlay_name().empty());
        EXPECT_FLOAT_EQ(game.dim_layer().alpha(), 0);
        TearDown();
    }
}

TEST_F(GamePageTest, BackButtonAndBackKeyReachTheStatePageWithoutAnInterstitial) {
    for (bool by_key : {false, true}) {
        for (int pageLoads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (by_key ? "key " : "button ") << pageLoads);
            start({.interstitials = true});
            run_for(600); // the first interstitial has loaded
            open_game(1);
            ASSERT_EQ(current_scene(), "gamePage");
            app::myapp().pageLoads = pageLoads;
            if (by_key) {
                back_key();
            } else {
                press(*pagetest::find_button(game_page()->bar(), "back"));
            }
            EXPECT_FALSE(engine().ads().interstitial_visible());
            ASSERT_EQ(current_scene(), "statePage");
            EXPECT_EQ(existing(), std::vector<std::string>{"statePage"});
            EXPECT_EQ(page()->list().num_rows(), 3);
            EXPECT_EQ(app::myapp().pageLoads, pageLoads + (by_key ? 1 : 0));
            TearDown();
        }
    }
}

TEST_F(GamePageTest, AfterAnInterstitialTheListenerOpensTheRealPage) {
    start({.interstitials = true});
    run_for(600);
    app::myapp().pageLoads = 1;
    open_game(1);
    ASSERT_TRUE(engine().ads().interstitial_visible());
    EXPECT_EQ(current_scene(), "statePage");
    engine().ads().close_interstitial();
    frames();
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(game_page()->game_id(), "OH1");
    EXPECT_EQ(game_page()->bar().getLabel(), "Classic Lotto");
    EXPECT_EQ(game_page()->list().num_rows(), 4);
    EXPECT_EQ(existing(), std::vector<std::string>{"gamePage"});

    // From the game page's menu, the other twin.
    engine().clock().advance_wall_seconds(1300); // past the wait between interstitials
    run_for(600);                                // the next one has loaded
    app::myapp().pageLoads = 1;
    open_menu();
    choose("Pick 3");
    ASSERT_TRUE(engine().ads().interstitial_visible());
    engine().ads().close_interstitial();
    frames();
    ASSERT_EQ(current_scene(), "gamePage2");
    EXPECT_EQ(game_page()->bar().getLabel(), "Pick 3") << "the second twin's title is the game's name alone";
    EXPECT_EQ(game_page()->list().num_rows(), 4);
    EXPECT_EQ(existing(), std::vector<std::string>{"gamePage2"});
}

class GamePageServedTest : public GamePageTest {
protected:
    int draws_of(std::string const& gameId) {
        auto feed = testing_support::read_file(pagetest::sample_data() / "feeds" / (gameId + ".json"));
        return int(json::parse(feed).size());
    }
};

TEST_F(GamePageServedTest, FromTheStatePageThroughBothTwinsWithOnePageAtATime) {
    start_served();
    std::string first = served_game_id(1);
    int before = feed_transfers(first);
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(existing(), std::vector<std::string>{"gamePage"});
    EXPECT_EQ(game_page()->bar().getLabel(), served_game_name(1));
    EXPECT_EQ(game_page()->list().num_rows(), draws_of(first));
    EXPECT_EQ(feed_transfers(first), before + 1); // the first game page after start refetches

    struct Step {
        int row;
        char const* scene;
    };
    for (auto const& [row, scene] : {Step{2, "gamePage2"}, Step{3, "gamePage"}}) {
        SCOPED_TRACE(scene);
        open_menu();
        choose(served_game_name(row));
        settle();
        ASSERT_EQ(current_scene(), scene);
        EXPECT_EQ(existing(), std::vector<std::string>{scene});
        EXPECT_EQ(game_page()->bar().getLabel(), served_game_name(row));
        EXPECT_EQ(game_page()->list().num_rows(), draws_of(served_game_id(row)));
    }

    back_key();
    settle();
    ASSERT_EQ(current_scene(), "statePage");
    before = feed_transfers(first);
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(feed_transfers(first), before); // a second visit shows the cached feed
    EXPECT_EQ(game_page()->list().num_rows(), draws_of(first));
    EXPECT_TRUE(engine().dialogs().alerts_json().empty());
}

// The first game page after start lists the cached feed and refetches it: a download that confirms the
// listed bytes keeps the rows, so each asks for its payouts and location once. The user's refresh lists
// afresh.
TEST_F(GamePageServedTest, TheStartsRefetchOfAListedFeedKeepsTheRowsAndAUserRefreshListsAfresh) {
    start_served();
    std::string const game = served_game_id(1);
    int const feeds = feed_transfers(game);
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    ASSERT_TRUE(game_page()->list().is_row_drawn(1));
    std::string query = "gameId=" + game + "&date=" +
                        json::parse(testing_support::read_file(pagetest::sample_data() / "feeds" /
                                                               (game + ".json")))[0]["date"]
                            .get<std::string>();
    EXPECT_EQ(feed_transfers(game), feeds + 1);
    EXPECT_EQ(transfers_to("payouts.php?" + query), 1);
    EXPECT_EQ(transfers_to("getLocation.php?" + query), 1);

    press(game_page()->refresh_button());
    settle();
    EXPECT_EQ(feed_transfers(game), feeds + 2);
    EXPECT_EQ(transfers_to("payouts.php?" + query), 2);
    EXPECT_EQ(transfers_to("getLocation.php?" + query), 2);
}

// With saved lines the rows list afresh after that refetch: a row drawn after its payouts prefetch has
// stored the file shows the prize.
TEST_F(GamePageServedTest, WithSavedLinesTheStartsRefetchListsTheRowsAfresh) {
    start_served();
    std::ofstream(documents() / "tickets.json")
        << R"({"101": [{"numbers": [2, 40, 41, 47, 3], "bonus": 1}]})";
    engine().scenes().go_to(
        "gamePage",
        {.effect = "fade", .time_ms = 0, .params = {{"gameID", "101"}, {"gameName", "Powerball"}}});
    settle();
    ASSERT_TRUE(game_page()->list().is_row_drawn(1));
    std::string query =
        "gameId=101&date=" +
        json::parse(testing_support::read_file(pagetest::sample_data() / "feeds" / "101.json"))[0]["date"]
            .get<std::string>();
    EXPECT_EQ(transfers_to("payouts.php?" + query), 2);
}

TEST_F(GamePageServedTest, NoFeedFileAndAFailingServerGiveTheAlertAndAnEmptyList) {
    start_served({"--fail", "gamepage"});
    open_game(1);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    auto alerts = engine().dialogs().alerts_json();
    // The opening and the refresh of the first game page after a start both fail: one alert for the cause.
    ASSERT_EQ(alerts.size(), 1u);
    for (auto const& alert : alerts)
        EXPECT_EQ(alert, json::parse(R"({"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                                         "buttons": ["OK"]})"));
    EXPECT_EQ(game_page()->list().num_rows(), 0);
    dismiss_alerts();
    press(*pagetest::find_button(game_page()->bar(), "back"));
    EXPECT_EQ(current_scene(), "statePage");
}

TEST_F(GamePageServedTest, ARowScrolledOutAndBackAsksAgainAndItsTapDimsThePageUnderThePayouts) {
    start_served();
    open_game(1);
    settle();
    auto& list = game_page()->list();
    ASSERT_TRUE(list.is_row_drawn(1));
    std::string query = "gameId=" + served_game_id(1) + "&date=" +
                        json::parse(testing_support::read_file(pagetest::sample_data() / "feeds" /
                                                               (served_game_id(1) + ".json")))[0]["date"]
                            .get<std::string>();
    int payouts = transfers_to("payouts.php?" + query), location = transfers_to("getLocation.php?" + query);
    EXPECT_GE(payouts, 1);
    EXPECT_GE(location, 1);

    for (int i = 0; i < 3 && list.is_row_drawn(1); ++i) {
        drag(160, 500, -400);
        settle();
    }
    ASSERT_FALSE(list.is_row_drawn(1));
    while (!list.is_row_drawn(1) || list.content_y() < 0) {
        drag(160, 150, 400);
        settle();
    }
    EXPECT_EQ(transfers_to("payouts.php?" + query), payouts + 1);
    EXPECT_EQ(transfers_to("getLocation.php?" + query), location + 1);

    auto point = on_draw(1);
    tap(point.x, point.y);
    run_for(300);
    ASSERT_EQ(engine().scenes().overlay_name(), "payouts");
    EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0.5f);
    tap(160, 300);
    EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0);
    EXPECT_TRUE(engine().scenes().overlay_name().empty());
}

// Texts and images of a list row, in drawing order.
void collect(platform::Group const& group, std::vector<std::string>& texts,
             std::vector<std::string>& images) {
    for (auto const& child : group.children()) {
        if (auto const* text = dynamic_cast<platform::Text const*>(child.get()))
            texts.push_back(text->text());
        else if (auto const* image = dynamic_cast<platform::Image const*>(child.get()))
            images.push_back(image->asset());
        else if (auto const* inner = dynamic_cast<platform::Group const*>(child.get()))
            collect(*inner, texts, images);
    }
}

// Saved lines on the game page: each draw row says what the best of them matched, with its balls ringed
// and, once the draw's payouts are cached, the prize; a tap hands the won record to the overlay. A line
// that no longer fits the game is never matched.
TEST_F(GamePageTest, SavedLinesAreMatchedOnEveryDraw) {
    start_served();
    std::ofstream(documents() / "tickets.json") << R"({"101": [{"numbers": [2, 40, 41, 47, 3], "bonus": 1},
        {"numbers": [2, 40, 41, 47, 66], "bonus": 26}, {"numbers": [2, 40, 41, 47, 66, 5]}]})";
    engine().scenes().go_to(
        "gamePage",
        {.effect = "fade", .time_ms = 0, .params = {{"gameID", "101"}, {"gameName", "Powerball"}}});
    settle();
    auto row = [&](int index) {
        std::vector<std::string> texts, images;
        collect(*game_page()->list().row_group(index), texts, images);
        return std::pair{texts, images};
    };
    auto [texts, images] = row(1);
    // Before the draw's payouts are cached the best line says what it matched; after, what all won.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](std::string const& text) {
        return text.starts_with("Matched 5 + Powerball") || text == "2 winning lines: Jackpot! + $100";
    }));
    EXPECT_EQ(std::count(images.begin(), images.end(), "images/ringBall.png"), 6);

    // The rows' prefetches have cached the payouts: listed again, the first row shows its prize.
    game_page()->displayFeed();
    frames(2);
    auto first = row(1).first;
    auto prize = std::find_if(first.begin(), first.end(), [](std::string const& text) {
        return text == "2 winning lines: Jackpot! + $100";
    });
    EXPECT_NE(prize, first.end());
    tap(game_page()->list().row_group(1)->content_bounds().center().x,
        game_page()->list().row_group(1)->content_bounds().top + 20);
    run_for(300);
    auto* overlay = dynamic_cast<pagetest::PayoutsStandIn*>(engine().scenes().overlay_scene());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->params().value("wonRecord", -1), 0);
}

} // namespace
