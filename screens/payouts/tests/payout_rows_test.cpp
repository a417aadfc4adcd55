/*
 * Tables of cases pin down how raw payout records turn into what a player reads. Some cover the
 * list, where payout_rows may put a header in front of the records or give one record that stands
 * for nothing read; the others cover how a single value, a number or a string, is worded. All are
 * plain calls without an engine, a server or files, so no case depends on another.
 */
#include "screens/payouts/payout_rows.h"

#include <gtest/gtest.h>

namespace {

using data::Payout;
using data::PayoutValue;

// A header needs both a match and a prize, and winners come before odds. The second record passed
// in has a match and a prize in each case, so it could earn a header by itself; the two cases
// without one show that only the first record is asked.
TEST(PayoutRows, TheFirstRecordsMembersChooseTheHeader) {
    struct Case {
        char const* name;
        Payout first;
        std::optional<Payout> header; // none: the first record leads the list
    };
    auto text = [](char const* value) { return PayoutValue(std::string(value)); };
    Case const cases[] = {
        {"winners",
         {.match = text("5"), .prize = 10.0, .num_winners = 3.0},
         Payout{.match = text("Match"), .prize = text("Prize"), .num_winners = text("Winners")}},
        {"winners before odds",
         {.match = text("5"), .prize = 10.0, .num_winners = 3.0, .odds = text("1:9")},
         Payout{.match = text("Match"), .prize = text("Prize"), .num_winners = text("Winners")}},
        {"odds",
         {.match = text("5"), .prize = 10.0, .odds = text("1:9")},
         Payout{.match = text("Match"), .prize = text("Prize"), .odds = text("Odds")}},
        {"match and prize",
         {.match = text("5"), .prize = text("Free Ticket")},
         Payout{.match = text("Match"), .prize = text("Prize")}},
        {"no match", {.prize = 10.0, .num_winners = 3.0}, std::nullopt},
        {"no prize", {.match = text("5"), .num_winners = 3.0}, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = screens::payout_rows({c.first, Payout{.match = text("4"), .prize = 1.0}});
        ASSERT_EQ(rows.size(), c.header ? 3u : 2u);
        auto const& lead = rows.front();
        // Without a header the first record must lead unchanged, so it is compared with what went
        // in.
        auto const& expected = c.header ? *c.header : c.first;
        EXPECT_EQ(lead.match, expected.match);
        EXPECT_EQ(lead.prize, expected.prize);
        EXPECT_EQ(lead.num_winners, expected.num_winners);
        EXPECT_EQ(lead.odds, expected.odds);
        // The header is added and replaces nothing: two records in, three rows out, the second
        // record still last.
        EXPECT_EQ(rows.back().match, text("4"));
    }
}

TEST(PayoutRows, NothingReadGivesTheNotAvailableRecordAlone) {
    auto rows = screens::payout_rows({});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].prize, PayoutValue(std::string("Payout information is not avaialble at this time.")));
    // The text travels in the prize field alone, so a row drawn from this record has one text and
    // no other column.
    EXPECT_FALSE(rows[0].match || rows[0].num_winners || rows[0].odds || rows[0].category);
}

TEST(PayoutRows, PrizeRule) {
    struct Case {
        PayoutValue prize;
        char const* shown;
    };
    // A string that reads as a number is worded like that number: " -2.5e3 " is -2500 and gives
    // "-$2,500". A thousands comma makes it plain text, so "1,000" stays without a dollar sign. In
    // the jackpot form an unreadable cash part is dropped, while an unreadable jackpot part gives
    // "0".
    Case const cases[] = {
        {1500000.0, "$1.5 Million"},
        {2.0, "$2"},
        {std::string("1500000"), "$1.5 Million"},
        {std::string(" -2.5e3 "), "-$2,500"},
        {std::string("+250"), "$250"},
        {std::string("1,000"), "1,000"},
        {std::string("Prize"), "Prize"},
        {std::string("Free Ticket"), "Free Ticket"},
        {std::string("$1,000 a Day for Life"), "$1,000 a Day for Life"},
        {std::string("Jackpot: 109000000/Cash: 52300000"), "$109 Million, cash $52.3 Million"},
        {std::string("Jackpot: 2000000/Cash: 1200000"), "$2 Million, cash $1.2 Million"},
        {std::string("Cash: 1200000/Jackpot: 2000000"), "$2 Million, cash $1.2 Million"},
        {std::string("Jackpot: 2000000/Cash: soon"), "$2 Million"},
        {std::string("Jackpot: 2000000/Cash:"), "$2 Million"},
        {std::string("Jackpot: 2000000/Other: 1"), "$2 Million"},
        {std::string("Jackpot: $2,000,000/Cash: 1200000"), "0"},
        {std::string("Jackpot:/Cash: 1"), "0"},
        // Without the label, or without the "/", the text is some other wording.
        {std::string("Jackpot 2000000/Cash 1200000"), "Jackpot 2000000/Cash 1200000"},
        {std::string("Jackpot: 2000000"), "Jackpot: 2000000"},
        {std::string(""), ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(data::payout_text(c.prize));
        EXPECT_EQ(data::prize_text(c.prize, data::CashValue::shown), c.shown);
    }
}

TEST(PayoutRows, AMatchedLinesPrizeLeavesTheCashValueOut) {
    EXPECT_EQ(data::prize_text(std::string("Jackpot: 109000000/Cash: 52300000")), "$109 Million");
}

TEST(PayoutRows, WinnersRule) {
    struct Case {
        PayoutValue winners;
        char const* shown;
    };
    // Only a whole count from zero up gets its commas. A string must be digits throughout, so the
    // leading space of " 1000" keeps it as it is, and 1e20, though whole, is beyond a 64-bit
    // integer and stays too.
    Case const cases[] = {
        {119264.0, "119,264"},
        {0.0, "0"},
        {999.0, "999"},
        {1000.0, "1,000"},
        {1234567.0, "1,234,567"},
        {std::string("119264"), "119,264"},
        {std::string("12"), "12"},
        // What is no whole count stands as it is.
        {2.5, "2.5"},
        {-1000.0, "-1000"},
        {1e20, "1e+20"},
        {std::string("1,000"), "1,000"},
        {std::string("n/a"), "n/a"},
        {std::string(" 1000"), " 1000"},
        {std::string(""), ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(data::payout_text(c.winners));
        EXPECT_EQ(data::winners_text(c.winners), c.shown);
    }
}

} // namespace
