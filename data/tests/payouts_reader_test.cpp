/*
 * Checks how payout rows are read from JSON and turned into text. A member is kept as text or
 * number and is otherwise absent, while a category counts by being there at all. Everything
 * happens in memory, without engine or files.
 */
#include "data/payouts.h"

#include <gtest/gtest.h>

namespace {

using data::PayoutValue;
using nlohmann::json;

TEST(PayoutsReader, MembersAreTextsOrNumbersAndCategoryMarksASection) {
    auto list = data::parse_payouts(json::parse(R"([
        {"match": "5 of 5", "prize": 1500000, "num_winners": "2", "odds": 3.5, "extra": "x"},
        {"match": 4, "prize": "Jackpot: 2000000/Cash: 1200000", "category": false},
        {"match": ["4"], "prize": {"a": 1}, "num_winners": true, "odds": null, "category": null},
        {"category": {"any": "value"}}
    ])"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].match, PayoutValue("5 of 5"));
    EXPECT_EQ(list[0].prize, PayoutValue(1500000.0));
    EXPECT_EQ(list[0].num_winners, PayoutValue("2"));
    EXPECT_EQ(list[0].odds, PayoutValue(3.5));
    EXPECT_FALSE(list[0].category);
    EXPECT_EQ(list[1].match, PayoutValue(4.0));
    EXPECT_TRUE(list[1].category); // its value does not matter
    // Wrong types and null empty all five members, yet the row itself stays in the list. Null is
    // the one category value here that reads as absent.
    EXPECT_FALSE(list[2].match || list[2].prize || list[2].num_winners || list[2].odds || list[2].category);
    EXPECT_TRUE(list[3].category);
}

TEST(PayoutsReader, AnythingButAnArrayOfRecordsReadsAsEmpty) {
    for (auto const& document : {json::object(), json("[]"), json(7), json(nullptr), json::array()})
        EXPECT_TRUE(data::parse_payouts(document).empty()) << document.dump();
    auto list = data::parse_payouts(json::parse(R"([1, "a", null, [], {"prize": "Free Ticket"}])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].prize, PayoutValue("Free Ticket"));
}

TEST(PayoutsReader, NumbersShowInTheirShortestForm) {
    // Values are held as doubles, so 3.0 must lose its decimals and 1234567 must not turn into
    // exponent form.
    EXPECT_EQ(data::payout_text(PayoutValue(3.0)), "3");
    EXPECT_EQ(data::payout_text(PayoutValue(2.5)), "2.5");
    EXPECT_EQ(data::payout_text(PayoutValue(1234567.0)), "1234567");
    EXPECT_EQ(data::payout_text(PayoutValue("1 in 3.5")), "1 in 3.5");
}

} // namespace
