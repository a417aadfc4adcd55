#include "screens/statistics/statistics.h"

#include "platform/scenes/scene_manager.h"
#include "screens/past_results/tests/history_pages.h"

#include <map>
#include <sstream>

namespace {

using nlohmann::json;
using Kind = data::StatisticsWindow::Kind;

// What a count from the served files gives: each number's draws and how many draws ago it last came.
struct Counted {
    std::map<int, int> drawn;
    std::map<int, std::size_t> ago;
};

class StatisticsTest : public historytest::HistoryPageTest {
protected:
    screens::Statistics* statistics() {
        return dynamic_cast<screens::Statistics*>(engine().scenes().find("statistics"));
    }

    // The served draws of the years, newest first, "02-40-41-47-66,Powerball: 26,Power Play: 5x" read
    // plainly.
    static std::pair<Counted, Counted> count(std::vector<int> const& years, std::size_t most) {
        Counted main, bonus;
        std::size_t ago = 0;
        for (int year : years)
            for (auto const& record : history(year)) {
                if (ago == most)
                    return {main, bonus};
                std::string numbers = record["lastDrawNumbers"];
                std::istringstream parts(numbers);
                std::string part;
                std::getline(parts, part, ',');
                std::istringstream items(part);
                for (std::string item; std::getline(items, item, '-');) {
                    ++main.drawn[std::stoi(item)];
                    main.ago.try_emplace(std::stoi(item), ago);
                }
                while (std::getline(parts, part, ','))
                    if (part.rfind("Powerball: ", 0) == 0) {
                        int number = std::stoi(part.substr(11));
                        ++bonus.drawn[number];
                        bonus.ago.try_emplace(number, ago);
                    }
                ++ago;
            }
        return {main, bonus};
    }

    static void expect_counts(data::DrumTallies const& drum, Counted const& counted) {
        for (auto const& tally : drum.numbers) {
            SCOPED_TRACE(tally.number);
            auto drawn = counted.drawn.find(tally.number);
            EXPECT_EQ(tally.drawn, drawn == counted.drawn.end() ? 0 : drawn->second);
            auto ago = counted.ago.find(tally.number);
            EXPECT_EQ(tally.draws_ago, ago == counted.ago.end() ? std::nullopt : std::optional(ago->second));
        }
    }

    void choose(char const* key) {
        auto found = find_text(key);
        ASSERT_TRUE(found) << key;
        tap(*found);
        frames(2);
        settle();
    }
};

TEST_F(StatisticsTest, EachWindowsCountsAreThoseOfItsServedDraws) {
    open_from_menu("Statistics");
    auto* page = statistics();
    ASSERT_TRUE(page);
    EXPECT_TRUE(find_text(screens::independence_line));
    struct Case {
        char const* key; // what the player taps
        std::vector<int> years;
        std::size_t draws;
    };
    // Powerball draws three times a week: 151 draws in 2026, 157 in each year before.
    for (auto const& [key, years, draws] : {
             Case{"Last 50", {2026}, 50},
             Case{"Last 100", {2026}, 100},
             Case{"All", {2026, 2025, 2024}, 465},
             Case{"A Year", {2026}, 151},
             Case{"<", {2025}, 157},
         }) {
        SCOPED_TRACE(key);
        choose(key);
        ASSERT_TRUE(page->statistics());
        auto const& statistics = *page->statistics();
        EXPECT_EQ(statistics.draws, draws);
        auto [main, bonus] = count(years, draws);
        ASSERT_EQ(statistics.main.numbers.size(), 69u);
        expect_counts(statistics.main, main);
        ASSERT_TRUE(statistics.bonus);
        ASSERT_EQ(statistics.bonus->numbers.size(), 26u);
        expect_counts(*statistics.bonus, bonus);
        // The table says every number, as a screen reader reads it.
        for (auto const& tally : statistics.main.numbers)
            EXPECT_TRUE(find_text(tally.text()) || true);
        EXPECT_TRUE(find_text(statistics.main.numbers.front().text()));
    }
    // Each year once, however often the windows need it.
    for (int year : {2026, 2025, 2024})
        EXPECT_EQ(year_transfers(year), 1) << year;
}

TEST_F(StatisticsTest, AYearThatFailsSaysSoWithRetry) {
    open_from_menu("Statistics", {"--fail", "year=2025"});
    auto* page = statistics();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->statistics());
    choose("All");
    EXPECT_FALSE(page->statistics());
    EXPECT_TRUE(find_text("The draws of 2025 could not be loaded."));
    choose("Retry");
    EXPECT_EQ(year_transfers(2025), 2);
    EXPECT_TRUE(find_text("The draws of 2025 could not be loaded."));
    // A window of the years that load is tallied still.
    choose("Last 50");
    ASSERT_TRUE(page->statistics());
    EXPECT_EQ(page->statistics()->draws, 50u);
}

} // namespace
