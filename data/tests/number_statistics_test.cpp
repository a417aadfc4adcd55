#include "data/number_statistics.h"

#include "data/draw_record.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using data::StatisticsWindow;

data::RulesEra powerball_era() {
    data::RulesEra era;
    era.from = "2015-10-07";
    era.main = {5, 1, 69};
    era.bonus = data::BonusRule{"Powerball", 1, 26, false};
    return era;
}

std::string padded(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// Draws as a feed writes them, read as the app reads them.
data::DrawRecord record_of(std::vector<int> const& main, int bonus) {
    std::string text;
    for (int number : main)
        text += (text.empty() ? "" : "-") + padded(number);
    text += ",Powerball: " + padded(bonus) + ",Power Play: 2x";
    return data::read_draw({"2020-01-01", text, std::nullopt}, "101");
}

// Random draws of the era's matrix, tallied by the page's reading and by a plain count here.
TEST(NumberStatistics, CountsAndLastSeenMatchAPlainCountOfTheSameDraws) {
    auto era = powerball_era();
    std::mt19937 random(38);
    std::vector<data::DrawnNumbers> draws;
    std::map<int, int> main_counts, bonus_counts;
    std::map<int, std::size_t> main_ago, bonus_ago;
    for (std::size_t ago = 0; ago < 300; ++ago) {
        std::vector<int> drum(69);
        for (int i = 0; i < 69; ++i)
            drum[std::size_t(i)] = i + 1;
        std::shuffle(drum.begin(), drum.end(), random);
        std::vector<int> main(drum.begin(), drum.begin() + 5);
        int bonus = int(random() % 26) + 1;
        auto drawn = data::drawn_by_era(era, record_of(main, bonus));
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->main, main);
        ASSERT_EQ(drawn->bonus, bonus);
        draws.push_back(*drawn);
        for (int number : main) {
            ++main_counts[number];
            main_ago.try_emplace(number, ago);
        }
        ++bonus_counts[bonus];
        bonus_ago.try_emplace(bonus, ago);
    }
    auto statistics = data::number_statistics(era, draws);
    EXPECT_EQ(statistics.draws, 300u);
    auto check = [](data::DrumTallies const& drum, int size, std::map<int, int> const& counts,
                    std::map<int, std::size_t> const& agos) {
        ASSERT_EQ(drum.numbers.size(), std::size_t(size));
        int most = 0, least = 1 << 30;
        for (auto const& tally : drum.numbers) {
            SCOPED_TRACE(tally.number);
            auto it = counts.find(tally.number);
            EXPECT_EQ(tally.drawn, it == counts.end() ? 0 : it->second);
            auto seen = agos.find(tally.number);
            EXPECT_EQ(tally.draws_ago, seen == agos.end() ? std::nullopt : std::optional(seen->second));
            most = std::max(most, tally.drawn);
            least = std::min(least, tally.drawn);
        }
        EXPECT_EQ(drum.most, most);
        EXPECT_EQ(drum.least, least);
    };
    check(statistics.main, 69, main_counts, main_ago);
    ASSERT_TRUE(statistics.bonus);
    check(*statistics.bonus, 26, bonus_counts, bonus_ago);
}

TEST(NumberStatistics, DrawsOfAnotherShapeOrRangeCountForNothing) {
    auto era = powerball_era();
    // Six main numbers, no numbers at all, and a bonus beyond the era's drum.
    EXPECT_FALSE(data::drawn_by_era(era, record_of({1, 2, 3, 4, 5, 6}, 1)));
    EXPECT_FALSE(
        data::drawn_by_era(era, data::read_draw({"2020-01-01", "AH-2S-3D", std::nullopt}, "NYCARD")));
    auto statistics = data::number_statistics(era, {{{1, 2, 3, 4, 70}, 27}, {{1, 2, 3, 4, 5}, std::nullopt}});
    EXPECT_EQ(statistics.main.numbers[0].drawn, 2);
    EXPECT_EQ(statistics.main.numbers[4].drawn, 1);
    for (auto const& tally : statistics.bonus->numbers)
        EXPECT_EQ(tally.drawn, 0) << tally.number;
    // All alike: nothing is marked as most or least drawn.
    EXPECT_FALSE(statistics.bonus->is_most(statistics.bonus->numbers[0]));
    EXPECT_TRUE(statistics.main.is_most(statistics.main.numbers[0]));
    EXPECT_TRUE(statistics.main.is_least(statistics.main.numbers[68]));

    // A digit drawn twice in one draw counts twice; a bonus from the main drum has no tallies of its own.
    data::RulesEra digits;
    digits.kind = data::GameKind::digits;
    digits.main = {3, 0, 9};
    EXPECT_EQ(data::number_statistics(digits, {{{4, 4, 7}, std::nullopt}}).main.numbers[4].drawn, 2);
    data::RulesEra lotto;
    lotto.main = {6, 1, 59};
    lotto.bonus = data::BonusRule{"Bonus", 1, 59, true};
    EXPECT_FALSE(data::number_statistics(lotto, {{{1, 2, 3, 4, 5, 6}, 7}}).bonus);
}

TEST(NumberStatistics, TheTextsAScreenReaderReads) {
    struct Case {
        data::NumberTally tally;
        char const* text;
    };
    for (auto const& [tally, text] : {
             Case{{12, 25, 3}, "12: drawn 25 times, last 3 draws ago"},
             Case{{7, 1, 1}, "7: drawn once, last 1 draw ago"},
             Case{{3, 4, 0}, "3: drawn 4 times, last in the latest draw"},
             Case{{69, 0, std::nullopt}, "69: drawn 0 times"},
         })
        EXPECT_EQ(tally.text(), text);
}

TEST(NumberStatistics, WindowsHoldOnlyTheCurrentErasDraws) {
    std::vector<std::string> const dates = {"2016-01-06", "2016-01-02", "2015-12-30",
                                            "2015-10-07", "2015-10-03", "2014-05-01"};
    struct Case {
        StatisticsWindow window;
        std::size_t first, last;
    };
    for (auto const& [window, first, last] : {
             Case{{StatisticsWindow::Kind::latest, 2, 0}, 0, 2},
             Case{{StatisticsWindow::Kind::latest, 50, 0}, 0, 4},
             Case{{StatisticsWindow::Kind::era, 50, 0}, 0, 4},
             Case{{StatisticsWindow::Kind::year, 50, 2015}, 2, 4},
             Case{{StatisticsWindow::Kind::year, 50, 2016}, 0, 2},
             Case{{StatisticsWindow::Kind::year, 50, 2014}, 4, 4},
         }) {
        auto range = data::window_range(dates, "2015-10-07", window);
        EXPECT_EQ(range, std::make_pair(first, last)) << int(window.kind) << " " << window.year;
    }
    EXPECT_EQ(data::window_range({}, "2015-10-07", {}), std::make_pair(std::size_t(0), std::size_t(0)));
}

} // namespace
