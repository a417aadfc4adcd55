/*
 * Tests the offline banner through the running app. One test takes the sample server away and
 * brings it back, following the banner through a failed retry and a successful one; the other
 * starts with no server and checks where the banner and its button stand. Both run frames until a
 * condition holds instead of waiting a fixed time.
 */
#include "app/context.h"
#include "platform/net/http_client.h"
#include "platform/widgets/ads.h"
#include "screens/connection/connection_watch.h"
#include "screens/my_numbers/undo_bar.h"
#include "screens/state_page/tests/page_fixture.h"

#include "tests/support/test_support.h"

namespace {

using nlohmann::json;

// The app against the sample server, which goes away and comes back on the same port.
class OfflineBannerTest : public pagetest::PageTest {
protected:
    void stop_server() { m_server->stop(); }
    // The port is what follows the last colon, so the URL must end with it: one ending in ":8123"
    // gives "8123".
    void restart_server(std::string const& url) {
        auto port = url.substr(url.rfind(':') + 1);
        m_server = std::make_unique<testing_support::ServerProcess>(
            testing_support::build_dir() / "tarnwick-server",
            std::vector<std::string>{"--data", pagetest::sample_data().string(), "--host", "127.0.0.1",
                                     "--port", port});
        ASSERT_TRUE(m_server->started()) << m_server->log();
    }
    // The watch is used without a null check, so the app must have been started before this is
    // called.
    screens::OfflineBanner* banner() { return screens::connection_watch()->banner(); }
};

TEST_F(OfflineBannerTest, ShowsWhileTheServerGivesNoAnswerAndGoesWithTheFirstAnswerAfterRetry) {
    start_served();
    transfers_until_idle();
    EXPECT_FALSE(banner());
    EXPECT_FALSE(find_text(screens::OfflineBanner::message));

    std::string url = m_server->url();
    stop_server();
    // Setting the flag makes the app ask the server again without a tap, as there is no Retry to
    // press yet.
    app::myapp().reloadTrueStates = true;
    frames_until([&] { return banner() != nullptr; });
    ASSERT_TRUE(banner());
    auto text = find_text(screens::OfflineBanner::message);
    ASSERT_TRUE(text);
    EXPECT_TRUE(testing_support::shows(engine().dump()["stage"], [](json const& node) {
        return node.value("role", "") == "status" &&
               node.value("name", "") == screens::OfflineBanner::message;
    }));
    auto retry = find_text("Retry");
    ASSERT_TRUE(retry);

    // A retry with the server still gone keeps the banner.
    int downloads = catalogue_downloads();
    tap(*retry);
    // The banner already stands before the tap, so seeing it at once would prove nothing. A new
    // catalogue download, and then nothing pending, shows that the retry has run to its end.
    frames_until([&] { return catalogue_downloads() > downloads && !engine().http().has_pending(); });
    settle();
    EXPECT_TRUE(banner());

    restart_server(url);
    downloads = catalogue_downloads();
    tap(*find_text("Retry"));
    frames_until([&] { return banner() == nullptr; });
    EXPECT_FALSE(banner());
    // The banner must have gone through a fresh download, not just by the tap on its button.
    EXPECT_GT(catalogue_downloads(), downloads);
    EXPECT_FALSE(find_text(screens::OfflineBanner::message));
}

TEST_F(OfflineBannerTest, ItsRetryIsAFullSizedControlAboveTheAdBanner) {
    start(); // against a server that is not there
    engine().inject_system({"applicationStart"});
    frames_until([&] { return banner() != nullptr; });
    ASSERT_TRUE(banner());
    auto* retry = pagetest::find_button(engine().stage(), "retry");
    ASSERT_TRUE(retry);
    auto bounds = retry->content_bounds();
    EXPECT_GE(bounds.bottom - bounds.top, platform::Button::min_touch_size);
    EXPECT_GE(bounds.right - bounds.left, platform::Button::min_touch_size);
    EXPECT_LE(bounds.bottom, engine().content_height() - engine().ads().banner_cover());
    // With content 480 high and a cover of 50, the banner's top is 480 - 50 - 44 = 386 and its
    // foot 430, right where the ad begins.
    EXPECT_FLOAT_EQ(banner()->top() + screens::OfflineBanner::height,
                    engine().content_height() - engine().ads().banner_cover());

    // A line's undo bar, shown meanwhile, stands above it rather than under it.
    screens::UndoBar undo(engine().stage(), "Line removed.");
    EXPECT_FLOAT_EQ(undo.bounds().bottom, banner()->top());
}

} // namespace
