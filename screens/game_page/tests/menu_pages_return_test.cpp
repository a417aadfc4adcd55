#include "app/context.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/ads.h"
#include "screens/game_page/game_page.h"
#include "screens/state_page/tests/page_fixture.h"

namespace {

using pagetest::PageTest;

// The pages a game page's menu opens lead back to it by the back key as their own controls do: no page
// load is counted, so neither the return nor the next page change brings an interstitial out of turn.
TEST_F(PageTest, PagesOpenedFromAGamePagesMenuReturnToItWithoutAPageLoad) {
    for (char const* opened : {"myNumbers", "alerts", "pastResults", "statistics"}) {
        for (int pageLoads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << opened << " " << pageLoads);
            start({.interstitials = true});
            run_for(600); // the first interstitial has loaded
            open_game(1);
            ASSERT_EQ(current_scene(), "gamePage");
            std::string gameId = game_page()->game_id();
            app::myapp().pageLoads = pageLoads;
            engine().scenes().go_to(
                opened,
                {.effect = "fade",
                 .time_ms = 0,
                 .params = {{"gameID", gameId}, {"gameName", "Classic Lotto"}, {"returnTo", "gamePage"}}});
            settle();
            ASSERT_EQ(current_scene(), opened);
            back_key();
            settle();
            EXPECT_FALSE(engine().ads().interstitial_visible());
            ASSERT_EQ(current_scene(), "gamePage");
            EXPECT_EQ(game_page()->game_id(), gameId);
            EXPECT_EQ(app::myapp().pageLoads, pageLoads);
            TearDown();
        }
    }
}

} // namespace
