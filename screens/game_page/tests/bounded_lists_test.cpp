/*
 * Checks two limits through the running page: how many rows a huge feed makes, and how many
 * payouts files a long scroll leaves in the caches folder. The files are written before the game
 * is opened, and the counting helpers read the real folder afterwards.
 */
#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;
using pagetest::PageTest;

class BoundedLists : public PageTest {
protected:
    // A payouts file is told from a feed file by its dash: "P3-2016-03-05.rss" counts, "OH1.rss"
    // does not. The bool adds 0 or 1.
    std::size_t payouts_files() {
        std::size_t count = 0;
        for (auto const& entry : std::filesystem::directory_iterator(caches())) {
            auto name = entry.path().filename().string();
            count += name.ends_with(".rss") && name.find('-') != std::string::npos;
        }
        return count;
    }
    std::size_t files_of(std::string const& gameId) {
        std::size_t count = 0;
        for (auto const& entry : std::filesystem::directory_iterator(caches()))
            count += entry.path().filename().string().starts_with(gameId + "-");
        return count;
    }
};

// A feed of 100,000 draws took seconds to list and stayed slow while the page was open.
TEST_F(BoundedLists, AGamePageListsTheFirstHundredDrawsOfAFeed) {
    start();
    // Two entries that are not objects come before the draws, and the expected count is still 100.
    json draws = json::array({7, "x"});
    for (int i = 0; i < 100000; ++i)
        draws.push_back({{"date", "2016-03-05"}, {"lastDrawNumbers", "1-2-3"}});
    testing_support::write_file(caches() / "OH1.rss", draws.dump());
    open_game(1);
    settle();
    ASSERT_NE(game_page(), nullptr);
    EXPECT_EQ(game_page()->list().num_rows(), 100);
}

// Every drawn row stores its draw's payouts: however far the list scrolls, the folder keeps at most 300.
TEST_F(BoundedLists, ALongScrollKeepsThePayoutsFolderUnderItsBound) {
    start_served();
    // Fills the folder to its bound with distinct names, one second apart in age: i = 29 gives
    // "OLD-2016-11-02.rss".
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "OLD-2016-%02d-%02d.rss", 10 + i / 28, 1 + i % 28);
        testing_support::write_file(caches() / name, "[]");
        testing_support::set_file_time(caches() / name, 1457000000 + i);
    }
    open_game(1);
    settle();
    ASSERT_NE(game_page(), nullptr);
    auto& list = game_page()->list();
    int const last = list.num_rows();
    ASSERT_GT(last, 10);
    std::size_t most = payouts_files();
    // Stops at the last row or after 50 drags, so a list that does not move fails the test instead
    // of hanging it.
    for (int i = 0; i < 50 && !list.is_row_drawn(last); ++i) {
        drag(160, 500, -400);
        settle();
        most = std::max(most, payouts_files());
    }
    ASSERT_TRUE(list.is_row_drawn(last));
    // The folder starts full, so a peak of exactly 300 means that new files took the places of old
    // ones. The two counts below confirm the exchange.
    EXPECT_EQ(most, 300u);
    EXPECT_GT(files_of(served_game_id(1)), 10u);
    EXPECT_LT(files_of("OLD"), 290u);
}

} // namespace
