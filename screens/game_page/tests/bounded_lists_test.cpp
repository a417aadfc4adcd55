#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;
using pagetest::PageTest;

using BoundedLists = PageTest;

// A feed of 100,000 draws took seconds to list and stayed slow while the page was open.
TEST_F(BoundedLists, AGamePageListsTheFirstHundredDrawsOfAFeed) {
    start();
    json draws = json::array({7, "x"});
    for (int i = 0; i < 100000; ++i)
        draws.push_back({{"date", "2016-03-05"}, {"lastDrawNumbers", "1-2-3"}});
    testing_support::write_file(caches() / "OH1.rss", draws.dump());
    open_game(1);
    settle();
    ASSERT_NE(game_page(), nullptr);
    EXPECT_EQ(game_page()->list().num_rows(), 100);
}

} // namespace
