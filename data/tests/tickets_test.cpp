#include "app/tests/app_fixture.h"
#include "data/tickets.h"

namespace {

using nlohmann::json;

using TicketStore = apptest::DocumentStoreFixture;

TEST_F(TicketStore, LinesAreSavedOneArrayPerGameAndReadBack) {
    auto tickets = data::load_tickets();
    EXPECT_FALSE(tickets.unreadable);
    EXPECT_TRUE(data::lines_of(tickets, "101").empty());
    ASSERT_TRUE(data::add_line(tickets, "101", {{2, 40, 41, 47, 66}, 26}));
    ASSERT_TRUE(data::add_line(tickets, "NYP3", {{4, 0, 4}, std::nullopt}));
    ASSERT_TRUE(data::save_tickets(tickets));
    EXPECT_EQ(
        json::parse(*file(data::tickets_file)),
        json::parse(
            R"({"101": [{"numbers": [2, 40, 41, 47, 66], "bonus": 26}], "NYP3": [{"numbers": [4, 0, 4]}]})"));

    auto again = data::load_tickets();
    auto lines = data::lines_of(again, "101");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, (data::TicketLine{{2, 40, 41, 47, 66}, 26}));
    data::remove_line(again, "101", 0);
    data::remove_line(again, "101", 5);
    EXPECT_TRUE(data::lines_of(again, "101").empty());
    EXPECT_EQ(data::lines_of(again, "NYP3").size(), 1u);
}

// A line's play, option and draws go into the file and come back; a line saved before them reads as
// it did: every draw, no option.
TEST_F(TicketStore, APlayAnOptionAndTheDrawsOfALineAreKept) {
    data::Tickets tickets;
    data::TicketLine lotto{{2, 40, 41, 47, 66}, 26, "", true, "2026-12-30", 1};
    data::TicketLine pick3{{1, 2, 3}, std::nullopt, "Box"};
    ASSERT_TRUE(data::add_line(tickets, "101", lotto));
    ASSERT_TRUE(data::add_line(tickets, "NYP3", pick3));
    ASSERT_TRUE(data::save_tickets(tickets));
    EXPECT_EQ(json::parse(*file(data::tickets_file)), json::parse(R"({"101": [{"numbers": [2, 40, 41, 47, 66],
        "bonus": 26, "multiplier": true, "from": "2026-12-30", "draws": 1}],
        "NYP3": [{"numbers": [1, 2, 3], "play": "Box"}]})"));
    auto again = data::load_tickets();
    EXPECT_EQ(data::lines_of(again, "101").at(0).line, lotto);
    EXPECT_EQ(data::lines_of(again, "NYP3").at(0).line, pick3);

    struct Case {
        char const* entry;
        bool reads;
    } const cases[] = {
        {R"({"numbers": [1, 2, 3], "draws": 0, "from": "2026-01-01"})", true},
        {R"({"numbers": [1, 2, 3], "play": 3})", false},
        {R"({"numbers": [1, 2, 3], "multiplier": "yes"})", false},
        {R"({"numbers": [1, 2, 3], "from": "2026-1-1"})", false},
        {R"({"numbers": [1, 2, 3], "draws": -1})", false},
        {R"({"numbers": [1, 2, 3], "draws": 100000})", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(data::parse_line(json::parse(c.entry)).has_value(), c.reads) << c.entry;
}

// The draws a ticket covers: from its first draw, as many as it was bought for, or every one.
TEST(TicketDraws, ALineCoversItsOwnDrawsOnly) {
    std::vector<std::string> const dates = {"2026-12-23", "2026-12-26", "2026-12-28", "2026-12-30",
                                            "2027-01-02"};
    struct Case {
        data::TicketLine line;
        char const* date;
        bool covered;
    } const cases[] = {
        {{{1}}, "2020-01-01", true},
        {{{1}, std::nullopt, "", false, "2026-12-26", 1}, "2026-12-26", true},
        {{{1}, std::nullopt, "", false, "2026-12-26", 1}, "2026-12-28", false},
        {{{1}, std::nullopt, "", false, "2026-12-26", 1}, "2026-12-23", false},
        {{{1}, std::nullopt, "", false, "2026-12-26", 3}, "2026-12-30", true},
        {{{1}, std::nullopt, "", false, "2026-12-26", 3}, "2027-01-02", false},
        {{{1}, std::nullopt, "", false, "2026-12-26", 0}, "2027-01-02", true},
        {{{1}, std::nullopt, "", false, "2026-12-26", 0}, "2026-12-23", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(data::covers(c.line, c.date, dates), c.covered)
            << c.line.from.value_or("every") << " " << c.line.draws << " " << c.date;
}

TEST_F(TicketStore, AGameKeepsAtMostTenLines) {
    data::Tickets tickets;
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(data::add_line(tickets, "NY5", {{i, 20, 30, 40, 50}, std::nullopt}));
    EXPECT_FALSE(data::add_line(tickets, "NY5", {{11, 20, 30, 40, 50}, std::nullopt}));
    EXPECT_EQ(data::lines_of(tickets, "NY5").size(), 10u);
    // A file written elsewhere with more lines shows ten, and keeps the rest when it is saved again.
    for (int i = 11; i <= 200; ++i)
        tickets.record["NY5"].push_back(data::line_entry({{i, 20, 30, 40, 50}}));
    EXPECT_EQ(data::lines_of(tickets, "NY5").size(), 10u);
    data::remove_line(tickets, "NY5", 0);
    EXPECT_EQ(tickets.record["NY5"].size(), 199u);
}

// Entries that are no lines stay in the file, to be shown greyed; the game's other lines read on.
TEST_F(TicketStore, EntriesThatAreNoLinesAreKept) {
    std::string const saved = R"({"101": [{"numbers": [1, 2, 3, 4, 5], "bonus": 6}, {"numbers": "1-2-3"},
        {"numbers": [1, 2.5]}, {"numbers": [1], "bonus": "7"}, {"numbers": [4294967297]}, 7,
        {"numbers": [18446744073709551615]}],
        "NYP3": {"numbers": [1, 2, 3]}, "other": [{"numbers": [9]}]})";
    write_file(documents() / data::tickets_file, saved);
    auto tickets = data::load_tickets();
    EXPECT_FALSE(tickets.unreadable);
    auto lines = data::lines_of(tickets, "101");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].line);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].line) << lines[i].entry.dump();
    EXPECT_TRUE(data::lines_of(tickets, "NYP3").empty());

    data::remove_line(tickets, "101", 0);
    ASSERT_TRUE(data::save_tickets(tickets));
    auto written = json::parse(*file(data::tickets_file));
    auto expected = json::parse(saved);
    expected["101"].erase(0);
    EXPECT_EQ(written, expected);
}

// A file that does not decode is set aside, never deleted, and said once: the next reading finds none.
TEST_F(TicketStore, AFileThatDoesNotDecodeIsSetAside) {
    // A file larger than any set of saved lines is set aside unread, however well it decodes.
    std::string huge = "{\"101\": [";
    while (huge.size() <= data::max_tickets_bytes)
        huge += "{\"numbers\": [1, 2, 3, 4, 5], \"bonus\": 6},";
    huge += "{\"numbers\": [1]}]}";
    for (std::string bad : std::vector<std::string>{
             "{\"101\": [", "[1, 2]", std::string(100, '[') + std::string(100, ']'), "\xff\xfe", huge}) {
        SCOPED_TRACE(bad);
        write_file(documents() / data::tickets_file, bad);
        auto tickets = data::load_tickets();
        EXPECT_TRUE(tickets.unreadable);
        EXPECT_EQ(tickets.record, json::object());
        EXPECT_EQ(file(data::tickets_aside_file), bad);
        EXPECT_FALSE(file(data::tickets_file));
        EXPECT_FALSE(data::load_tickets().unreadable);
    }
}

} // namespace
