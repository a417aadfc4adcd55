#include "screens/past_results/past_results.h"

#include "data/draw_numbers.h"
#include "platform/scenes/scene_manager.h"
#include "screens/past_results/tests/history_pages.h"

#include <set>

namespace {

using nlohmann::json;
using screens::PastResults;
using State = PastResults::YearState;

class PastResultsTest : public historytest::HistoryPageTest {
protected:
    PastResults* results() { return dynamic_cast<PastResults*>(engine().scenes().find("pastResults")); }

    // Brings the list's last row into view, as a player scrolling down does.
    void scroll_to_end() {
        results()->list().scroll_to_row(results()->list().num_rows());
        frames(2);
    }
};

TEST_F(PastResultsTest, TheGamePagesMenuOpensItAboveMyNumbers) {
    open_from_menu("Past Results");
    ASSERT_EQ(current_scene(), "pastResults");
    auto* back = pagetest::find_button(*results()->view(), "back");
    ASSERT_TRUE(back);
    press(*back);
    settle();
    ASSERT_EQ(current_scene(), "gamePage");
    std::vector<std::string> last;
    for (auto const& entry : game_page()->menu().entries())
        last.push_back(entry.caption);
    last.erase(last.begin(), last.end() - 5);
    EXPECT_EQ(last, (std::vector<std::string>{"Past Results", "Statistics", "My Numbers", "Alerts",
                                              "Rate This App"}));
}

// The sample server holds Powerball's draws of 2024 to 2026.
TEST_F(PastResultsTest, YearsLoadAsTheListReachesThemDownToTheFirstYear) {
    open_from_menu("Past Results");
    ASSERT_EQ(current_scene(), "pastResults");
    auto* page = results();
    ASSERT_TRUE(page);
    auto const& years = page->years();
    ASSERT_EQ(years.size(), 3u);
    EXPECT_EQ(years[0].year, 2026);
    EXPECT_EQ(years[2].year, 2024);
    // Only the year in view is asked for.
    EXPECT_EQ(years[0].state, State::loaded);
    EXPECT_EQ(years[1].state, State::waiting);
    EXPECT_EQ(year_transfers(2025), 0);
    EXPECT_TRUE(find_text("December 2026"));

    for (int step = 1; step <= 2; ++step) {
        scroll_to_end();
        frames_until([&] { return years[std::size_t(step)].state == State::loaded; });
    }
    settle();
    int rows = 0;
    for (auto const& year : years) {
        SCOPED_TRACE(year.year);
        ASSERT_EQ(year.state, State::loaded);
        auto served = history(year.year);
        ASSERT_EQ(year.draws.size(), served.size());
        std::set<std::string> months;
        for (std::size_t i = 0; i < served.size(); ++i) {
            EXPECT_EQ(year.draws[i].date, served[i]["date"]);
            months.insert(year.draws[i].date.substr(0, 7));
        }
        rows += int(served.size() + months.size());
        EXPECT_EQ(year_transfers(year.year), 1);
    }
    // Months and draws only: no year is left to load, and none before the first is asked for.
    EXPECT_EQ(page->list().num_rows(), rows);
    scroll_to_end();
    settle();
    EXPECT_EQ(year_transfers(2023), 0);
    EXPECT_TRUE(find_text("Monday, January 01, 2024"));
}

// A server error, an answer that is no draws document and a dropped connection fail alike.
TEST_F(PastResultsTest, AYearThatFailsSaysSoInItsPlaceAndRetriesOnATap) {
    for (auto fault : {"--fail", "--garbage", "--drop"}) {
        SCOPED_TRACE(fault);
        open_from_menu("Past Results", {fault, "year=2025"});
        auto* page = results();
        ASSERT_TRUE(page);
        scroll_to_end();
        frames_until([&] { return page->years()[1].state == State::failed; });
        settle();
        auto failed = find_text("The draws of 2025 could not be loaded.");
        ASSERT_TRUE(failed);
        auto retry = find_text("Retry");
        ASSERT_TRUE(retry);
        // The years beyond wait behind it; no alert comes of it.
        EXPECT_EQ(page->years()[2].state, State::waiting);
        EXPECT_TRUE(engine().dump()["native"]["alerts"].empty());

        tap(*retry);
        frames_until([&] { return year_transfers(2025) == 2; });
        settle();
        EXPECT_EQ(page->years()[1].state, State::failed);
        EXPECT_TRUE(find_text("The draws of 2025 could not be loaded."));
        EXPECT_EQ(year_transfers(2024), 0);
        TearDown();
    }
}

TEST_F(PastResultsTest, GoToDateBringsTheChosenMonthToTheTop) {
    open_from_menu("Past Results");
    auto* page = results();
    ASSERT_TRUE(page);
    auto go_to = find_text("Go to Date");
    ASSERT_TRUE(go_to);
    tap(*go_to);
    ASSERT_TRUE(page->chooser());
    EXPECT_EQ(page->chooser()->year(), 2026);
    // Never past the first year.
    for (int step = 0; step < 3; ++step)
        tap(*find_text("<"));
    EXPECT_EQ(page->chooser()->year(), 2024);
    tap(*find_text("Mar"));
    frames_until([&] { return page->years()[2].state == State::loaded; });
    settle();
    EXPECT_FALSE(page->chooser());
    // The tap that chose the month opened no draw's payouts.
    EXPECT_EQ(engine().scenes().overlay_name(), "");
    auto header = find_text("March 2024");
    ASSERT_TRUE(header);
    auto list_top = page->list().content_bounds().top;
    EXPECT_NEAR(header->center().y, list_top + 16, 1);
    EXPECT_TRUE(find_text("Saturday, March 30, 2024"));

    // Back up to a loaded year: at once.
    page->go_to_month(2025, 12);
    frames(2);
    header = find_text("December 2025");
    ASSERT_TRUE(header);
    EXPECT_NEAR(header->center().y, list_top + 16, 1);
    // The chooser opens on the year at the top; Cancel leaves the list where it is.
    page->open_chooser();
    ASSERT_TRUE(page->chooser());
    EXPECT_EQ(page->chooser()->year(), 2025);
    tap(*find_text("Cancel"));
    frames(2);
    EXPECT_FALSE(page->chooser());
    EXPECT_TRUE(find_text("December 2025"));
}

TEST_F(PastResultsTest, SavedLinesAreCheckedOnThePastYearsDraws) {
    start_served();
    // A line of one of 2025's draws: "MM-MM-MM-MM-MM,Powerball: B,Power Play: Nx".
    json const draw = history(2025)[10];
    std::string numbers = draw["lastDrawNumbers"];
    json line = {{"numbers", json::array()}};
    for (std::size_t at = 0; at < 5; ++at)
        line["numbers"].push_back(std::stoi(numbers.substr(at * 3, 2)));
    line["bonus"] = std::stoi(numbers.substr(numbers.find("Powerball: ") + 11));
    testing_support::write_file(documents() / "tickets.json", json{{"101", {line}}}.dump());
    open_entry("Past Results");
    auto* page = results();
    ASSERT_TRUE(page);
    std::string date = draw["date"];
    page->go_to_month(2025, std::stoi(date.substr(5, 2)));
    frames_until([&] { return page->years()[1].state == State::loaded; });
    settle();
    for (int row = 1; row <= page->list().num_rows() && !find_text("Matched 5 + Powerball"); ++row) {
        page->list().scroll_to_row(row);
        frames(1);
    }
    auto matched = find_text("Matched 5 + Powerball");
    ASSERT_TRUE(matched);
    // Under that draw's date, in its row.
    auto day = find_text(data::display_date(date));
    ASSERT_TRUE(day);
    EXPECT_GT(matched->top, day->bottom);
    EXPECT_LT(matched->top - day->bottom, 120);
}

TEST_F(PastResultsTest, ALateAnswerForAPageThatHasGoneDoesNothing) {
    open_from_menu("Past Results", {"--latency", "500"}, false);
    ASSERT_TRUE(results());
    frames_until([&] { return year_transfers(2026) == 1; });
    auto* back = pagetest::find_button(*results()->view(), "back");
    ASSERT_TRUE(back);
    press(*back);
    frames(2);
    engine().scenes().remove_hidden();
    EXPECT_FALSE(results());
    settle();
    EXPECT_EQ(current_scene(), "gamePage");
}

} // namespace
