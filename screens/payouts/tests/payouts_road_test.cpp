/*
 * Taps on the draws of a real game page open the payouts overlay, which is then read and closed
 * again, with a sample server process behind both. A draw's date ties everything together: it
 * comes from the feed file the server also uses, and it names the served payouts file, the cached
 * copy and the overlay's title. Each test begins with open_powerball, which fills the feed the
 * other helpers read. Tests that loop call TearDown after each round, so that the next one starts
 * with a new engine and server.
 */
#include "app/context.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/dialogs.h"
#include "screens/payouts/payout_rows.h"
#include "screens/payouts/tests/overlay_fixture.h"
#include "screens/state_page/tests/page_fixture.h"

#include <filesystem>

// The real overlay over the real game page, against the sample server on the build's data set: from the
// state page's Powerball row to a draw's payouts and back.
namespace {

using nlohmann::json;

// Compared whole with what the dialogs report, so the title, the wording and the single button all
// count.
json const feed_unavailable = json::parse(R"({"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                                              "buttons": ["OK"]})");

// Helpers for going from a row of the game page to its overlay and back. Rows count from 1, as the
// list does.
class PayoutsRoad : public pagetest::PageTest {
protected:
    // Powerball, the first game of the served state, on its game page.
    void open_powerball(std::vector<std::string> const& faults = {}) {
        // The page must open the real overlay here, since overlay() looks for a screens::Payouts
        // and gives null for a scene of another type.
        start_served(faults, {.payouts_stand_in = false});
        // The paths below are fixed to game 101, so the first row has to be that game. A failed
        // ASSERT ends only this helper; the test that called it carries on.
        ASSERT_EQ(served_game_id(1), "101");
        open_game(1);
        settle();
        ASSERT_EQ(current_scene(), "gamePage");
        m_feed = json::parse(testing_support::read_file(pagetest::sample_data() / "feeds" / "101.json"));
        // One row per feed entry is what lets date_of go from a row to its date.
        ASSERT_EQ(game_page()->list().num_rows(), int(m_feed.size()));
    }
    // Row 2 reads entry 1. A row beyond the feed makes at() throw instead of giving a wrong date.
    std::string date_of(int row) { return m_feed.at(row - 1).at("date"); }
    std::filesystem::path served_payouts(int row) {
        return pagetest::sample_data() / "payouts" / "101" / (date_of(row) + ".json");
    }
    // Scrolls the page until the draw's row is drawn with its top part on screen.
    void scroll_to_draw(int row) {
        auto& list = game_page()->list();
        float top = list.content_bounds().top;
        // The bound keeps a row that can't be reached from looping for ever.
        for (int i = 0; i < 60; ++i) {
            if (list.is_row_drawn(row) && on_draw(row).y > top && on_draw(row).y < 450)
                return;
            // A row that is not drawn is taken to lie further down, so the search has to start
            // from above it.
            bool below = !list.is_row_drawn(row) || on_draw(row).y >= 450;
            // Dragging up moves the list by 200 and dragging down by only 100, so a row that
            // overshot is brought back in smaller steps and does not swing past again.
            drag(160, below ? 450 : 200, below ? -200 : 100);
            settle();
        }
        // FAIL returns from this helper alone, so the caller's own checks still run.
        FAIL() << "draw " << row << " did not come into view";
    }
    // A tap on the draw, then the overlay's fade.
    screens::Payouts* tap_draw(int row) {
        auto point = on_draw(row);
        tap(point.x, point.y);
        // Long enough for the fade, yet shorter than the latency of 400 that the failing-server
        // test sets, so its download is still under way when this returns.
        run_for(300);
        return overlay();
    }
    screens::Payouts* overlay() { return dynamic_cast<screens::Payouts*>(engine().scenes().find("payouts")); }
    // The texts of one drawn row from left to right. The overlay must be up, as the pointer is
    // used unchecked.
    std::vector<std::string> texts(int row) {
        std::vector<std::string> shown;
        for (auto const* text : overlaytest::row_texts(*overlay(), row))
            shown.push_back(text->text());
        return shown;
    }
    json alerts() { return engine().dialogs().alerts_json(); }
    // The game page as it is with no overlay: the only scene, undimmed.
    void expect_back_on_the_page() {
        auto& scenes = engine().scenes();
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(scenes.overlay_name(), "");
        // Not only the overlay must have gone: no other scene may be left behind either.
        EXPECT_EQ(scenes.existing(), std::vector<std::string>{"gamePage"});
        EXPECT_EQ(current_scene(), "gamePage");
        EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0);
    }

    // The feed's entries in row order, newest draw first. Empty until open_powerball has run.
    json m_feed;
};

TEST_F(PayoutsRoad, ATapOnADrawShowsThePayoutsOfThatDrawFromItsFile) {
    open_powerball();
    int row = 2;
    auto records = json::parse(testing_support::read_file(served_payouts(row)));
    // The overlay lists only what is cached when it opens, so without this file the rows below
    // could not appear.
    ASSERT_TRUE(std::filesystem::exists(caches() / ("101-" + date_of(row) + ".rss")))
        << "the row's prefetch stored the file";

    auto* shown = tap_draw(row);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(engine().scenes().overlay_name(), "payouts");
    EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0.5f);
    EXPECT_EQ(shown->title().text(), "Payouts: " + date_of(row));
    ASSERT_EQ(shown->list().num_rows(), int(records.size()) + 1);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Match", "Prize", "Winners"}));
    int drawn = 0;
    // Rows exist as display objects only near the visible part, so the loop ends at the first one
    // not drawn. Row 1 is the header, which puts record 0 in row 2.
    for (int i = 2; shown->list().is_row_drawn(i); ++i, ++drawn) {
        SCOPED_TRACE(i);
        auto const& record = records.at(size_t(i - 2));
        // The file may hold a number or a string in this place, and get<double>() on a string
        // would throw.
        auto prize = record["prize"].is_number() ? data::PayoutValue(record["prize"].get<double>())
                                                 : data::PayoutValue(record["prize"].get<std::string>());
        auto winners = record["num_winners"].is_number()
                           ? data::PayoutValue(record["num_winners"].get<double>())
                           : data::PayoutValue(record["num_winners"].get<std::string>());
        EXPECT_EQ(texts(i),
                  (std::vector<std::string>{record["match"], data::prize_text(prize, data::CashValue::shown),
                                            data::winners_text(winners)}));
    }
    // Keeps the loop from passing with nothing checked. At the least row height of 38 the header
    // leaves 282 of 320, room for seven rows and part of an eighth.
    EXPECT_GE(drawn, 8) << "the list shows eight and a bit of its rows";
    EXPECT_EQ(alerts(), json::array());
}

TEST_F(PayoutsRoad, ADrawWhoseFileTheServerLacksShowsNotAvailableAfterAnotherDrawsPayouts) {
    open_powerball();
    // Payouts are shown once first, so that rows kept from an earlier opening would be noticed
    // below.
    ASSERT_NE(tap_draw(1), nullptr);
    ASSERT_GT(overlay()->list().num_rows(), 1);
    back_key();
    ASSERT_EQ(overlay(), nullptr);

    // The oldest draws have no payouts on the server: their rows' prefetches find nothing to store.
    int row = 1;
    // The bound is tested first, so date_of is never asked for a row past the feed. If every draw
    // had a file, row would end one past the last and the next check would stop the test.
    while (row <= int(m_feed.size()) && std::filesystem::exists(served_payouts(row)))
        ++row;
    ASSERT_LE(row, int(m_feed.size()));
    scroll_to_draw(row);
    std::string query = "payouts.php?gameId=101&date=" + date_of(row);
    // Drawing the row asks for its payouts, and a row that scrolls out and in may ask again, hence
    // no exact count.
    EXPECT_GE(transfers_to(query), 1);
    ASSERT_FALSE(std::filesystem::exists(caches() / ("101-" + date_of(row) + ".rss")));

    int before = transfers_to(query);
    auto* shown = tap_draw(row);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title().text(), "Payouts: " + date_of(row));
    ASSERT_EQ(shown->list().num_rows(), 1);
    EXPECT_EQ(texts(1), std::vector<std::string>{screens::payouts_not_available});
    EXPECT_EQ(transfers_to(query), before + 1) << "the overlay asks for the missing file itself";
    // The overlay must stay the same object with the same row when its download ends in a 404.
    settle();
    EXPECT_EQ(overlay(), shown);
    EXPECT_EQ(texts(1), std::vector<std::string>{screens::payouts_not_available});
    EXPECT_EQ(alerts(), json::array()) << "a draw without payouts is no outage";
}

// With the overlay up its not-available row says it all; closed before the download ends, the alert does.
TEST_F(PayoutsRoad, AFailingServerGivesTheAlertOnceTheDownloadEndsWithTheOverlayClosed) {
    for (bool closed_first : {false, true}) {
        SCOPED_TRACE(closed_first ? "closed first" : "overlay up");
        // The latency leaves time to look at the overlay, and to close it, before the failure
        // arrives.
        open_powerball({"--fail", "payouts", "--latency", "400"});
        ASSERT_FALSE(std::filesystem::exists(caches() / ("101-" + date_of(1) + ".rss")));
        ASSERT_EQ(alerts(), json::array()) << "the rows' prefetches fail silently";

        auto* shown = tap_draw(1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(texts(1), std::vector<std::string>{screens::payouts_not_available});
        if (closed_first) {
            tap(160, 300);
            expect_back_on_the_page();
        }
        EXPECT_EQ(alerts(), json::array()) << "the download has not ended yet";
        settle();
        // One alert and not several, although the prefetches of the rows failed as well.
        EXPECT_EQ(alerts(), closed_first ? json::array({feed_unavailable}) : json::array());
        EXPECT_EQ(overlay() != nullptr, !closed_first);
        EXPECT_EQ(current_scene(), "gamePage");
        if (!closed_first) {
            EXPECT_EQ(texts(1), std::vector<std::string>{screens::payouts_not_available});
            EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0.5f);
        } else {
            // The alert's button takes its tap: the page beneath stays as it was.
            dismiss_alerts();
            EXPECT_EQ(alerts(), json::array());
            EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0);
        }
        // The framework calls TearDown once more after the last round, so it has to bear a second
        // call.
        TearDown();
    }
}

TEST_F(PayoutsRoad, EveryWayOfClosingReturnsToTheUndimmedGamePage) {
    enum class Way { close_control, beside_popup, on_a_row, back_key };
    struct Case {
        Way way;
        char const* name;
    };
    Case const cases[] = {{Way::close_control, "close control"},
                          {Way::beside_popup, "tap beside the popup"},
                          {Way::on_a_row, "tap on a row"},
                          {Way::back_key, "back key"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        open_powerball();
        int pageLoads = app::myapp().pageLoads;
        auto* shown = tap_draw(1);
        ASSERT_NE(shown, nullptr);
        // The tap on row 3 needs that row to exist.
        ASSERT_GT(shown->list().num_rows(), 3);
        EXPECT_FLOAT_EQ(game_page()->dim_layer().alpha(), 0.5f);
        switch (c.way) {
        case Way::close_control:
            tap(shown->close_control().content_bounds());
            break;
        case Way::beside_popup:
            // The popup takes nine tenths of the width, which leaves a twentieth free at each
            // side. With a content width of 320 that is 16, so x 8 is beside it.
            tap(8, engine().content_height() / 2);
            break;
        case Way::on_a_row:
            tap(shown->list().row_group(3)->content_bounds());
            break;
        case Way::back_key:
            back_key();
            break;
        }
        expect_back_on_the_page();
        settle();
        // Checked again after everything has run out, since a fade still under way could dim the
        // page afterwards.
        expect_back_on_the_page();
        EXPECT_EQ(app::myapp().pageLoads, pageLoads) << "closing the overlay is no page change";

        // The page beneath takes taps again: the next draw opens its own payouts.
        ASSERT_NE(tap_draw(2), nullptr);
        EXPECT_EQ(overlay()->title().text(), "Payouts: " + date_of(2));
        TearDown();
    }
}

} // namespace
