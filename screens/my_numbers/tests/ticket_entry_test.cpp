#include "screens/my_numbers/ticket_entry.h"

#include <gtest/gtest.h>

namespace {

data::TicketRule const lotto{data::TicketKind::numbers, 5, true, "Powerball"};
data::TicketRule const pick3{data::TicketKind::digits, 3, false, ""};

// Keys as the pad and the keyboard give them: a digit, "n" for Next, "<" for delete.
screens::TicketEntry typed(data::TicketRule const& rule, std::string const& keys) {
    screens::TicketEntry entry(rule);
    for (char key : keys) {
        if (key == 'n')
            entry.next();
        else if (key == '<')
            entry.erase();
        else
            entry.type_digit(key - '0');
    }
    return entry;
}

TEST(TicketEntry, KeysMakeALineAndThePadSaysWhichRuleItBreaks) {
    struct Case {
        data::TicketRule const& rule;
        std::string keys;
        std::vector<std::string> shown;
        std::optional<std::string> problem;
    } const cases[] = {
        {lotto, "2n40n41n47n66n26", {"2", "40", "41", "47", "66", "26"}, std::nullopt},
        {lotto, "2n40n41", {"2", "40", "41"}, "Enter 5 numbers."},
        {lotto, "2n40n41n47n66", {"2", "40", "41", "47", "66"}, "Enter the bonus number too."},
        {lotto, "2n2n41n47n66n26", {"2", "2", "41", "47", "66", "26"}, "Each number once."},
        {lotto, "0n40n41n47n66n26", {"0", "40", "41", "47", "66", "26"}, "Numbers go from 1 to 99."},
        // A third digit does not go in; delete takes the last digit, then the last number.
        {lotto, "123n4<5n", {"12", "5"}, "Enter 5 numbers."},
        {lotto, "12n<<3", {"3"}, "Enter 5 numbers."},
        // Nothing goes in after the bonus.
        {lotto, "1n2n3n4n5n6n7n", {"1", "2", "3", "4", "5", "6"}, std::nullopt},
        {pick3, "404", {"4", "0", "4"}, std::nullopt},
        {pick3, "4049", {"4", "0", "4"}, std::nullopt},
        {pick3, "4n0", {"4", "0"}, "Enter 3 digits."},
        {pick3, "40<<", {}, "Enter 3 digits."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        auto entry = typed(c.rule, c.keys);
        EXPECT_EQ(entry.shown(), c.shown);
        EXPECT_EQ(data::line_problem(c.rule, entry.line()), c.problem);
    }
    auto line = typed(lotto, "2n40n41n47n66n26").line();
    EXPECT_EQ(line, (data::TicketLine{{2, 40, 41, 47, 66}, 26}));
    EXPECT_TRUE(typed(lotto, "").is_bonus(5));
    EXPECT_FALSE(typed(pick3, "").is_bonus(3));
}

} // namespace
