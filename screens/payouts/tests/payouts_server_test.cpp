/*
 * The overlay runs over the fixture's host page with a real server process behind it, to follow a
 * payouts file from download to display. An opening lists what the cache holds at that moment and
 * fetches a missing file in the background; only a later opening reads what was stored. Tests
 * therefore start the server, start the engine with its address, open, settle to let downloads
 * end, and then look at the rows, the cache and the alerts.
 */
#include "data/payouts.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "screens/payouts/tests/overlay_fixture.h"
#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <filesystem>

namespace {

using nlohmann::json;
using overlaytest::OverlayTest;
using testing_support::ServerProcess;

std::string const sample_data = (testing_support::build_dir() / "sample-data").string();
char const not_available[] = "Payout information is not avaialble at this time.";

// The file the server answers from, used both for the expected content and to make sure that a
// draw has none.
std::filesystem::path served(std::string const& gameID, std::string const& date) {
    return std::filesystem::path(sample_data) / "payouts" / gameID / (date + ".json");
}

class PayoutsAgainstTheServer : public OverlayTest {
protected:
    // A row without texts gives an empty string, so the comparison fails instead of the index
    // running past the end.
    std::string first_text(int row) {
        auto texts = row_texts(row);
        return texts.empty() ? std::string() : texts[0]->text();
    }
    void close_by_back_key() { engine().inject_key({"back", platform::KeyPhase::up}); }
};

TEST_F(PayoutsAgainstTheServer, ADownloadOnlyStoresTheFileWhichTheNextOpeningShows) {
    ServerProcess server({"--data", sample_data});
    ASSERT_TRUE(server.started()) << server.log();
    start(server.url());

    open("101", "2026-12-19");
    // Nothing is cached yet, so the one row is the not-available row, whatever the server holds.
    ASSERT_EQ(overlay()->list().num_rows(), 1);
    settle();
    // The answer is stored byte for byte; the cached name joins game and date.
    EXPECT_EQ(testing_support::read_file(caches() / "101-2026-12-19.rss"),
              testing_support::read_file(served("101", "2026-12-19")));
    EXPECT_EQ(alerts(), json::array());
    ASSERT_EQ(overlay()->list().num_rows(), 1) << "the opening that fetched the file does not change";
    EXPECT_EQ(first_text(1), not_available);
    close_by_back_key();

    // From here the name means this reference and hides the fixture's overlay() in the rest of the
    // test.
    auto& overlay = open("101", "2026-12-19");
    auto records = json::parse(testing_support::read_file(served("101", "2026-12-19")));
    ASSERT_EQ(overlay.list().num_rows(), int(records.size()) + 1);
    EXPECT_EQ(first_text(1), "Match");
    EXPECT_EQ(first_text(2), records[0]["match"]);
    // The height stops growing at 320. Rows of 38 pass that from nine on, as 9 times 38 is 342, so
    // at least eight records under the header reach it.
    EXPECT_FLOAT_EQ(overlay.list().content_bounds().height(), 320);
}

TEST_F(PayoutsAgainstTheServer, OnlyThisDrawsPayoutsAreShown) {
    ServerProcess server({"--data", sample_data});
    ASSERT_TRUE(server.started()) << server.log();
    start(server.url());
    // What the game page's rows do as they are drawn.
    data::prefetch_payouts("101", "2026-12-19");
    settle();

    open("101", "2026-12-19");
    EXPECT_GT(overlay()->list().num_rows(), 1);
    close_by_back_key();
    ASSERT_EQ(overlay(), nullptr);

    // This draw was not prefetched, and it is looked at before its own download can matter. Rows
    // left from the draw before would show as more than one.
    open("101", "2026-12-16");
    ASSERT_EQ(overlay()->list().num_rows(), 1);
    EXPECT_EQ(first_text(1), not_available);
    close_by_back_key();

    // The server has none for this draw (404): the not-available row, and no alert, then or later.
    ASSERT_FALSE(std::filesystem::exists(served("101", "2020-01-01")));
    open("101", "2020-01-01");
    settle();
    ASSERT_EQ(overlay()->list().num_rows(), 1);
    EXPECT_EQ(first_text(1), not_available);
    EXPECT_EQ(alerts(), json::array());
    EXPECT_FALSE(std::filesystem::exists(caches() / "101-2020-01-01.rss"));
    close_by_back_key();

    // An empty list from the server: nothing to show either.
    data::prefetch_payouts("101", "2026-12-02");
    settle();
    open("101", "2026-12-02");
    ASSERT_EQ(overlay()->list().num_rows(), 1);
    EXPECT_EQ(first_text(1), not_available);
}

// An error page answered with status 200 is no payouts document: it fails like a network error.
// The alert comes only once the overlay has gone: while it is up its not-available row says as much.
TEST_F(PayoutsAgainstTheServer, AFailedDownloadAlertsWhenItEndsOnceTheOverlayHasGone) {
    struct Case {
        char const* fault;
        bool close_first;
    };
    // Each fault runs twice, with the overlay left up and with it closed, because only the second
    // may alert.
    for (auto [fault, close_first] :
         {Case{"--fail", false}, Case{"--fail", true}, Case{"--drop", false}, Case{"--drop", true},
          Case{"--garbage", false}, Case{"--garbage", true}}) {
        SCOPED_TRACE(testing::Message() << fault << (close_first ? " closed first" : " overlay up"));
        // The latency holds the answer back, so closing comes before the failure and no alert can
        // exist yet.
        ServerProcess server({"--data", sample_data, "--latency", "400", fault, "payouts"});
        ASSERT_TRUE(server.started()) << server.log();
        start(server.url());
        open("101", "2026-12-19");
        if (close_first)
            close_by_back_key();
        EXPECT_EQ(alerts(), json::array());
        settle();
        if (close_first)
            EXPECT_EQ(alerts(),
                      json::parse(R"([{"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                                                 "buttons": ["OK"]}])"));
        else
            EXPECT_EQ(alerts(), json::array());
        // Neither a failure nor an unreadable answer may leave a file, since an existing file is
        // not fetched again and the draw would stay without payouts.
        EXPECT_FALSE(std::filesystem::exists(caches() / "101-2026-12-19.rss"));
        EXPECT_EQ(overlay() != nullptr, !close_first);
        if (overlay()) {
            EXPECT_EQ(first_text(1), not_available);
        }
        EXPECT_EQ(engine().scenes().current_scene_name(), "gamePage");
        // The engine goes while this round's server is still running; the server ends with the
        // scope.
        TearDown();
    }
}

} // namespace
