/*
 * Payouts files written straight into the cache are opened in the overlay over a host page, and
 * the resulting rows, colours, geometry and ways of closing are checked. No server answers here: a
 * draw that isn't cached leads to a download that fails, which the tests use for the alert. The
 * usual order is start, write_payouts, open, then look, as the overlay reads the file while it
 * opens. Row 1 is the header or the first record, so with a header record 0 stands in row 2. Loops
 * call TearDown after each round to begin again with a new engine and cache.
 */
#include "app/context.h"
#include "platform/draw/image.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/table_view.h"
#include "screens/payouts/tests/overlay_fixture.h"

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;
using overlaytest::OverlayTest;
using platform::Color;

// Opaque, as the pinned header covers the rows scrolled under it.
Color const category_fill = platform::grey(220 / 255.0f);
// The three greys differ, so a comparison tells a section row, a plain row and a pressed row
// apart.
Color const row_fill = platform::grey(250 / 255.0f);
Color const row_pressed_fill = platform::grey(240 / 255.0f);
char const not_available[] = "Payout information is not avaialble at this time.";

// n records that each call for the Match / Prize / Winners header.
json winners_rows(int n) {
    // For n = 3 the records are "5 of 5" with 3000 and 0 winners, "4 of 5" with 2000 and 1, and "3
    // of 5" with 1000 and 2. Beyond six records the match goes below zero, which does no harm as
    // it is only text.
    json rows = json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(
            {{"match", std::to_string(5 - i) + " of 5"}, {"prize", 1000 * (n - i)}, {"num_winners", i}});
    return rows;
}

// Gives the whole text of each, not the part that fits, so a prize cut short in its column still
// compares in full.
std::vector<std::string> texts_of(std::vector<platform::Text const*> const& texts) {
    std::vector<std::string> shown;
    for (auto const* text : texts)
        shown.push_back(text->text());
    return shown;
}

// Reaches into the drawn rows. A row must be on screen for these helpers, since only drawn rows
// have a group.
class PayoutsOverlay : public OverlayTest {
protected:
    // A drawn row's background: its rectangle, whatever its texts overflow.
    platform::Rect const& background(int index) {
        auto group = overlay()->list().row_group(index);
        // The rectangle is the group's first child, beneath the texts. The cast to a reference
        // throws if something else stands there, and the result is good only while the row stays
        // drawn.
        return dynamic_cast<platform::Rect const&>(*group->children().front());
    }
    Color row_background(int index) { return background(index).fill(); }
    // The centre of the rectangle and not of the group, whose bounds could be stretched by an
    // overflowing text.
    platform::Point row_centre(int index) { return background(index).content_bounds().center(); }
    int payouts_downloads() {
        auto const& all = transfers();
        // Matched by path, so requests for other files don't count.
        return int(std::count_if(all.begin(), all.end(), [](auto const& t) {
            return t.url.find("/lottery/payouts.php") != std::string::npos;
        }));
    }
};

TEST_F(PayoutsOverlay, ListsTheCachedPayoutsWithTheirPrizesUnderTheTitle) {
    start();
    write_payouts("101", "2016-01-05", R"([
        {"match": "5 + PB", "prize": "Jackpot: 2000000/Cash: 1200000", "num_winners": 1},
        {"match": "5", "prize": 1500000, "num_winners": "2"},
        {"match": "4 + PB", "prize": "1,000", "num_winners": 14},
        {"match": "4", "prize": 100, "num_winners": 119264}
    ])");
    auto& overlay = open("101", "2016-01-05");
    // The file was in the cache before the opening, so nothing may be asked of the server.
    EXPECT_EQ(payouts_downloads(), 0);
    EXPECT_EQ(overlay.title().text(), "Payouts: 2016-01-05");
    ASSERT_EQ(overlay.list().num_rows(), 5);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts_of(row_texts(1)), (Texts{"Match", "Prize", "Winners"}));
    // The overlay asks for the cash value along with the jackpot; this is the longest prize here
    // and the one that wraps.
    EXPECT_EQ(texts_of(row_texts(2)), (Texts{"5 + PB", "$2 Million, cash $1.2 Million", "1"}));
    // The winners came as the string "2" and the prize as a number; both kinds end up as text.
    EXPECT_EQ(texts_of(row_texts(3)), (Texts{"5", "$1.5 Million", "2"}));
    EXPECT_EQ(texts_of(row_texts(4)), (Texts{"4 + PB", "1,000", "14"}));
    EXPECT_EQ(texts_of(row_texts(5)), (Texts{"4", "$100", "119,264"}));
    // The jackpot and its cash value wrap in the prize column, whole, and their row grows to hold them.
    auto jackpot = row_texts(2)[1]->content_bounds();
    auto row = background(2).content_bounds();
    EXPECT_GT(jackpot.height(), row_texts(3)[1]->content_bounds().height());
    // The row leaves 5 above and 5 below its tallest text. The extra 1 allows for rounding of the
    // row's height.
    EXPECT_GE(row.height() + 1, jackpot.height() + 10);
}

TEST_F(PayoutsOverlay, TheFirstRecordChoosesTheHeaderAndTheFirstRowIsAlwaysASectionRow) {
    struct Case {
        char const* first;
        std::vector<std::string> first_row;
        int rows;
    };
    // The last record has no match, so no header goes in front and the record itself is row 1. It
    // still gets the section look, and its prize moves to the first place.
    Case const cases[] = {
        {R"({"match": "5", "prize": 10, "num_winners": 3})", {"Match", "Prize", "Winners"}, 2},
        {R"({"match": "5", "prize": 10, "odds": "1 in 9"})", {"Match", "Prize", "Odds"}, 2},
        {R"({"match": "5", "prize": 10})", {"Match", "Prize"}, 2},
        {R"({"prize": "Free Ticket", "num_winners": 3})", {"Free Ticket", "3"}, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.first);
        start();
        write_payouts("101", "2016-01-05", std::string("[") + c.first + "]");
        auto& overlay = open("101", "2016-01-05");
        ASSERT_EQ(overlay.list().num_rows(), c.rows);
        EXPECT_EQ(texts_of(row_texts(1)), c.first_row);
        EXPECT_EQ(row_background(1), category_fill);
        for (auto const* text : row_texts(1))
            EXPECT_EQ(text->fill_color(), platform::black());
        // Only with a header is there a second row, and it has to look like a plain one: lighter
        // fill and text at 0.6 opacity.
        if (c.rows == 2) {
            EXPECT_EQ(row_background(2), row_fill);
            for (auto const* text : row_texts(2))
                EXPECT_EQ(text->fill_color(), platform::black(0.6f));
        }
        TearDown();
    }
}

TEST_F(PayoutsOverlay, CategoryRecordsAnywhereAreSectionRowsWithoutTheirValue) {
    start();
    write_payouts("101", "2016-01-05", R"([
        {"match": "5", "prize": 10, "num_winners": 3},
        {"category": "Power Play", "match": "Power Play Prizes"},
        {"match": "5", "prize": 20, "num_winners": 1, "category": 0}
    ])");
    auto& overlay = open("101", "2016-01-05");
    // Three records and a header. The first record has no category, so its row 2 is the plain one
    // to compare with.
    ASSERT_EQ(overlay.list().num_rows(), 4);
    EXPECT_EQ(row_background(2), row_fill);
    EXPECT_EQ(row_background(3), category_fill);
    // The category's own value, "Power Play", is not drawn; the row shows just the record's match.
    EXPECT_EQ(texts_of(row_texts(3)), std::vector<std::string>{"Power Play Prizes"});
    EXPECT_EQ(row_texts(3)[0]->fill_color(), platform::black());
    // Having a category is what counts, not its value: 0 makes a section row too.
    EXPECT_EQ(row_background(4), category_fill);
    EXPECT_EQ(texts_of(row_texts(4)), (std::vector<std::string>{"5", "$20", "1"}));
}

TEST_F(PayoutsOverlay, RowsShowTheirPressedColours) {
    struct Case {
        int row;
        Color pressed;
    };
    // The header keeps its colour under a finger, while a plain row darkens from 250 to 240.
    for (auto [row, pressed] : {Case{1, category_fill}, Case{2, row_pressed_fill}}) {
        SCOPED_TRACE(row);
        start();
        write_payouts("101", "2016-01-05", winners_rows(3).dump());
        open("101", "2016-01-05");
        auto centre = row_centre(row);
        // The touch begins and does not end, so the row stays pressed and no tap closes the
        // overlay.
        engine().inject_touch(platform::TouchPhase::began, centre.x, centre.y);
        // Time for the touch to be taken as a press and not as the start of a drag.
        run_for(200);
        EXPECT_EQ(row_background(row), pressed);
        TearDown();
    }
}

TEST_F(PayoutsOverlay, PopupLayoutFollowsTheNumberOfRows) {
    struct Case {
        int records; // with the header: one row more
        float list_height;
        float scrolled_to; // after a drag upwards
    };
    // Rows are 38 high and the list at most 320. Seven records give 8 rows, 304 in all, with
    // nothing to scroll. Eight give 342, so the list stops at 320 and scrolls by 22; eleven give
    // 456 and scroll by 136.
    for (auto c : {Case{7, 304, 0}, Case{8, 320, -22}, Case{11, 320, -136}}) {
        SCOPED_TRACE(c.records);
        start();
        write_payouts("101", "2016-01-05", winners_rows(c.records).dump());
        auto& overlay = open("101", "2016-01-05");
        float width = engine().content_width(), height = engine().content_height();
        float popup = 0.9f * width;

        ASSERT_EQ(overlay.list().num_rows(), c.records + 1);
        auto list = overlay.list().content_bounds();
        EXPECT_FLOAT_EQ(list.height(), c.list_height);
        EXPECT_FLOAT_EQ(list.width(), popup);
        EXPECT_FLOAT_EQ(list.center().x, width / 2);
        // The list alone is centred on the page; the title bar is set on top of it and does not
        // shift it.
        EXPECT_FLOAT_EQ(list.center().y, height / 2);

        auto bar = overlay.title_bar().content_bounds();
        EXPECT_FLOAT_EQ(bar.width(), popup);
        EXPECT_FLOAT_EQ(bar.height(), 32);
        EXPECT_FLOAT_EQ(bar.center().x, width / 2);
        EXPECT_FLOAT_EQ(bar.bottom, list.top);
        auto const& context = app::myapp();
        // The title bar takes its colour from the shared app context, so it is compared with what
        // the context holds now.
        EXPECT_EQ(overlay.title_bar().fill(),
                  (Color{float(context.firstR), float(context.firstG), float(context.firstB)}));

        auto backing = overlay.backing().content_bounds();
        EXPECT_FLOAT_EQ(backing.width(), 1.0125f * popup);
        // The white backing reaches a little beyond list and title bar together: for 304 + 32 =
        // 336 it is 340.2 high, which leaves a rim of 2.1 above and below.
        EXPECT_FLOAT_EQ(backing.height(), 1.0125f * (c.list_height + 32));
        EXPECT_FLOAT_EQ(backing.center().x, width / 2);
        // Half the title bar's 32, because the bar extends the popup only upwards.
        EXPECT_FLOAT_EQ(backing.center().y, height / 2 - 16);
        EXPECT_EQ(overlay.backing().fill(), platform::white());

        auto title = overlay.title().content_bounds();
        EXPECT_NEAR(title.center().x, bar.center().x, 0.01);
        EXPECT_NEAR(title.center().y, bar.center().y, 0.01);
        EXPECT_EQ(overlay.title().font(), platform::native_system_font);
        EXPECT_FLOAT_EQ(overlay.title().font_size(), 14);

        auto close = overlay.close_control().content_bounds();
        EXPECT_EQ(overlay.close_control().asset(), "images/close.png");
        EXPECT_FLOAT_EQ(close.width(), 30);
        EXPECT_FLOAT_EQ(close.height(), 30);
        // The control sits inside the popup, flush with its right edge.
        EXPECT_FLOAT_EQ(close.right, width / 2 + popup / 2);
        EXPECT_FLOAT_EQ(close.center().y, bar.center().y);

        auto dismiss = overlay.dismiss_layer().content_bounds();
        EXPECT_FLOAT_EQ(dismiss.width(), width);
        EXPECT_FLOAT_EQ(dismiss.height(), height);
        EXPECT_EQ(dismiss.center(), list.center());
        // The layer can't be seen but covers the whole page, so a tap beside the popup still lands
        // on the overlay.
        EXPECT_FLOAT_EQ(overlay.dismiss_layer().alpha(), 0);

        // Bottom to top.
        std::vector<platform::DisplayObject const*> const stacking = {
            &overlay.dismiss_layer(), &overlay.backing(), &overlay.list(),
            &overlay.title_bar(),     &overlay.title(),   &overlay.close_control()};
        // The order of the children is the drawing order. The title and the close control have to
        // come after the bar, or the bar would cover them.
        std::vector<platform::DisplayObject const*> children;
        for (auto const& child : overlay.view()->children())
            children.push_back(child.get());
        EXPECT_EQ(children, stacking);

        // Starts 10 above the list's lower edge and moves up by 150, further than the 136 that the
        // longest case can scroll, so each case reaches its end.
        drag(width / 2, list.bottom - 10, -150);
        // Lets the list come to rest, also when the drag pulled it past its end.
        run_for(1000);
        // Written with this-> because the local reference hides the method.
        ASSERT_EQ(this->overlay(), &overlay) << "a drag must not close the overlay";
        EXPECT_FLOAT_EQ(overlay.list().content_y(), c.scrolled_to);
        TearDown();
    }
}

TEST_F(PayoutsOverlay, TextColumnsSitAtTheirOffsetsAndStayInsideTheirColumns) {
    // The first record chooses the winners header for the whole list, yet the later ones carry
    // odds: the third column shows whichever of the two a record has.
    start();
    write_payouts("101", "2016-01-05", R"([
        {"match": "5 of 5 plus the Powerball with the Power Play", "prize": 10, "num_winners": 3},
        {"match": "4", "prize": 5, "odds": "1 in 913,129 for this prize level"},
        {"match": "5 + Cash Ball", "prize": "$1,000 a Day for Life", "odds": "1 in 2,546,203"},
        {"prize": "Free Ticket"}
    ])");
    auto& overlay = open("101", "2016-01-05");
    float width = engine().content_width(), popup = 0.9f * width;
    float left = overlay.list().content_bounds().left;
    // The offsets count from the list's left edge but come from the page's width. With 320, the
    // popup is 288 wide, the prize starts at 128 and the third column at 213.3. The match wraps at
    // 106.7 and ends at 116.7, before the prize; the third column wraps at 72 and ends at 285.3,
    // within the popup.
    float prize_column = width / 2.5f, third_column = width * 2 / 3;

    // Match and third column break into further lines at a fixed width; a prize without a cash
    // value stays on one line and is cut if it is too long.
    enum class Fit { wrapped, one_line };
    struct Column {
        int row;
        std::size_t text;
        float offset;
        Fit fit;
        float width; // wrapped: the wrap width; one line: the most it may take
        std::string shown;
    };
    // Rows include the header, so row 2 is the first record. Row 5 has a prize alone, which takes
    // the first place and may use the popup's width less 10 at each side. An empty last field
    // leaves the shown text unchecked.
    Column const columns[] = {
        {2, 0, 10, Fit::wrapped, popup / 2.7f, ""},
        {2, 1, prize_column, Fit::one_line, third_column - prize_column, "$10"},
        {2, 2, third_column, Fit::wrapped, popup / 4, ""},
        {3, 0, 10, Fit::wrapped, popup / 2.7f, ""},
        {3, 1, prize_column, Fit::one_line, third_column - prize_column, "$5"},
        {3, 2, third_column, Fit::wrapped, popup / 4, ""},
        {4, 1, prize_column, Fit::one_line, third_column - prize_column, ""},
        {4, 2, third_column, Fit::wrapped, popup / 4, ""},
        {5, 0, 10, Fit::one_line, popup - 20, "Free Ticket"},
    };
    // "$10" fits its column, so its height is that of a single line and serves as the measure for
    // the others.
    float line_height = row_texts(2)[1]->height();
    for (auto const& c : columns) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " text " << c.text);
        auto texts = row_texts(c.row);
        ASSERT_LT(c.text, texts.size());
        auto const* text = texts[c.text];
        auto bounds = text->content_bounds();
        auto row = background(c.row).content_bounds();
        // The left edge and not the centre is fixed, so texts of different length line up in a
        // column.
        EXPECT_NEAR(bounds.left, left + c.offset, 0.01);
        // A row is as high as its tallest text with a margin of 5 at each end, and never under 38.
        EXPECT_NEAR(bounds.center().y, row.center().y, 0.51);
        EXPECT_GE(row.height() + 1, std::max(38.0f, bounds.height() + 10));
        EXPECT_FLOAT_EQ(text->font_size(), 12);
        EXPECT_EQ(text->font(), platform::native_system_font);
        EXPECT_EQ(text->align(), platform::TextAlign::left);
        if (c.fit == Fit::wrapped) {
            EXPECT_FLOAT_EQ(bounds.width(), c.width);
        } else {
            // A one-line text must not have grown in height, and must end before the next column
            // starts.
            EXPECT_FLOAT_EQ(bounds.height(), line_height);
            EXPECT_LT(bounds.width(), c.width);
        }
        if (!c.shown.empty()) {
            EXPECT_EQ(text->shown_text(), c.shown);
        }
        EXPECT_LT(bounds.right, left + popup - 2) << "clear of the popup's edge";
    }
    EXPECT_GT(row_texts(2)[0]->height(), line_height) << "a long match wraps";
    EXPECT_GT(row_texts(3)[2]->height(), line_height) << "long odds wrap inside their column";
    // The text object keeps the whole prize and only what it draws is shortened, so both are
    // checked.
    auto const* cut = row_texts(4)[1];
    EXPECT_EQ(cut->text(), "$1,000 a Day for Life");
    EXPECT_TRUE(cut->shown_text().starts_with("$1,000")) << cut->shown_text();
    EXPECT_TRUE(cut->shown_text().ends_with("...")) << cut->shown_text();
    EXPECT_EQ(row_texts(5)[0]->text(), "Free Ticket");
}

TEST_F(PayoutsOverlay, WithoutAReadablePayoutListTheNotAvailableRowIsTheWholeList) {
    // An empty file, no JSON, an object where a list belongs, an empty list, a list without
    // records, bytes that are not UTF-8, and a bare null: each must end in the same single row and
    // not in an error.
    for (char const* content : {"", "not json", "{\"prize\": 1}", "[]", "[1, \"a\"]", "\xff\xfe[", "null"}) {
        SCOPED_TRACE(content);
        start();
        write_payouts("101", "2016-01-05", content);
        auto& overlay = open("101", "2016-01-05");
        EXPECT_EQ(payouts_downloads(), 0) << "a file that exists is never fetched again";
        ASSERT_EQ(overlay.list().num_rows(), 1);
        // One row at the least height, so the long sentence has to fit on a single line.
        EXPECT_FLOAT_EQ(overlay.list().content_bounds().height(), 38);
        EXPECT_EQ(row_background(1), category_fill);
        auto texts = row_texts(1);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text(), not_available);
        EXPECT_FLOAT_EQ(texts[0]->content_bounds().left, overlay.list().content_bounds().left + 10);
        // The same margin of 10 as on the left.
        EXPECT_LE(texts[0]->content_bounds().right, overlay.list().content_bounds().right - 10);
        EXPECT_EQ(texts[0]->fill_color(), platform::black());
        TearDown();
    }
}

TEST_F(PayoutsOverlay, AMissingFileIsFetchedWithoutWaitingAndAFailureAlertsAfterTheOverlayHasGone) {
    start();
    write_payouts("101", "2016-01-05", winners_rows(3).dump());
    open("101", "2016-01-05");
    // A draw with payouts comes first, so that its four rows would give away a list carried over
    // to the next draw.
    EXPECT_EQ(overlay()->list().num_rows(), 4);
    tap(160, 80);
    ASSERT_EQ(overlay(), nullptr);

    // Another draw, not cached: not the payouts shown before.
    host().open("101", "2016-01-08");
    auto* shown = overlay();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->list().num_rows(), 1);
    // Read from the overlay's records, which are already set, so this doesn't wait for the rows to
    // be drawn.
    EXPECT_EQ(shown->rows()[0].prize, data::PayoutValue(std::string(not_available)));
    ASSERT_EQ(payouts_downloads(), 1);
    auto const& transfer = transfers().back();
    // The address does not answer, so the request made here is bound to fail; only its form is
    // looked at.
    EXPECT_EQ(transfer.url,
              std::string(apptest::unreachable_server) + "/lottery/payouts.php?gameId=101&date=2016-01-08");
    EXPECT_EQ(transfer.file, "101-2016-01-08.rss");
    EXPECT_EQ(alerts(), json::array()) << "the download has not ended yet";

    // Closed at once, before the download ends.
    engine().inject_key({"back", platform::KeyPhase::up});
    ASSERT_EQ(overlay(), nullptr);
    // Lets the download fail while no overlay is up, which is what allows the alert.
    settle();
    EXPECT_EQ(alerts(), json::parse(R"([{"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                                         "buttons": ["OK"]}])"));
    // The failure leaves nothing in the cache for this draw.
    EXPECT_FALSE(std::filesystem::exists(caches() / "101-2016-01-08.rss"));
    EXPECT_EQ(engine().scenes().current_scene_name(), "gamePage");
}

TEST_F(PayoutsOverlay, EveryWayOfClosingUndimsThePageAndRemovesTheOverlayAndHiddenScenes) {
    enum class Way { close_control, beside_popup, on_a_row, on_the_header, back_key };
    for (auto way :
         {Way::close_control, Way::beside_popup, Way::on_a_row, Way::on_the_header, Way::back_key}) {
        SCOPED_TRACE(int(way));
        start();
        write_payouts("101", "2016-01-05", winners_rows(3).dump());
        auto& overlay = open("101", "2016-01-05");
        EXPECT_FLOAT_EQ(host().dim(), 0.5f);
        auto& scenes = engine().scenes();
        // The hidden scene has to be there first, or its absence after closing would prove
        // nothing.
        ASSERT_TRUE(scenes.find("hidden"));
        switch (way) {
        case Way::close_control:
            tap(overlay.close_control().content_bounds().center());
            break;
        case Way::beside_popup:
            tap(8, engine().content_height() / 2);
            break;
        case Way::on_a_row:
            tap(row_centre(3));
            break;
        case Way::on_the_header:
            // The header reacts like any other row: a tap on it closes the overlay.
            tap(row_centre(1));
            break;
        case Way::back_key:
            engine().inject_key({"back", platform::KeyPhase::up});
            break;
        }
        EXPECT_EQ(this->overlay(), nullptr);
        EXPECT_EQ(scenes.overlay_name(), "");
        // The overlay goes and the hidden scene with it, which leaves the page alone.
        EXPECT_EQ(scenes.existing(), (std::vector<std::string>{"gamePage"}));
        EXPECT_EQ(scenes.current_scene_name(), "gamePage");
        // Exactly one resume. A tap that reached both a row and the layer beneath could otherwise
        // close twice.
        EXPECT_EQ(host().resumes(), 1);
        EXPECT_EQ(host().overlay_at_resume(), "payouts") << "resumed as the overlay begins to hide";
        EXPECT_FLOAT_EQ(host().dim(), 0);
        // A second look once all animation has ended, in case a late step dims the page again.
        settle();
        EXPECT_FLOAT_EQ(host().dim(), 0);
        TearDown();
    }
}

TEST_F(PayoutsOverlay, OpenedByATapOnAPageRowItStaysUpUntilTheNextTap) {
    start();
    write_payouts("101", "2016-01-05", winners_rows(3).dump());
    // Makes the host page's row open this draw, so the overlay comes from a real tap and not from
    // a direct call.
    host().set_row_draw("101", "2016-01-05");
    tap(160, 50);
    ASSERT_NE(overlay(), nullptr);
    // Gives the rest of the opening tap time to reach the new overlay, where it must have no
    // effect.
    run_for(300);
    ASSERT_NE(overlay(), nullptr) << "the tap that opened the overlay must not close it";
    EXPECT_FLOAT_EQ(host().dim(), 0.5f);
    // The same spot as before, now covered by the overlay, so this tap closes it instead of
    // opening another.
    tap(160, 50);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FLOAT_EQ(host().dim(), 0);
}

TEST_F(PayoutsOverlay, ClosedWhileStillComingInThePageIsUndimmedAllTheSame) {
    start();
    write_payouts("101", "2016-01-05", winners_rows(3).dump());
    host().open("101", "2016-01-05");
    // A single frame leaves the transition half done, which the next check confirms; the tap then
    // arrives in the middle of it.
    engine().run_frame();
    ASSERT_TRUE(engine().scenes().changing());
    tap(160, 80);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(host().resumes(), 1);
    // The dimming that was under way must not finish after the page has resumed.
    settle();
    EXPECT_FLOAT_EQ(host().dim(), 0);
    EXPECT_EQ(engine().scenes().current_scene_name(), "gamePage");
}

// The record a saved line won stands in its row's pressed colour, its match after a check mark; a record
// beyond the file marks nothing.
TEST_F(PayoutsOverlay, TheRecordASavedLineWonIsChecked) {
    start();
    write_payouts("101", "2016-01-05", winners_rows(3).dump());
    // The last argument is the record's index in the file, counted from 0, so 1 is "4 of 5".
    auto& overlay = open("101", "2016-01-05", 1);
    // The header comes first.
    EXPECT_EQ(overlay.won_row(), 2u);
    EXPECT_EQ(row_background(3), row_pressed_fill);
    EXPECT_EQ(row_background(2), row_fill);
    // Counts the check marks among a row's children, so a mark drawn twice would fail as well as a
    // missing one.
    auto checks = [&](int index) {
        int found = 0;
        for (auto const& child : overlay.list().row_group(index)->children())
            if (auto const* image = dynamic_cast<platform::Image const*>(child.get()))
                found += image->asset() == "images/check.png" ? 1 : 0;
        return found;
    };
    EXPECT_EQ(checks(3), 1);
    EXPECT_EQ(checks(2), 0);
    // Ends the first overlay before a new engine starts; the references taken above are not used
    // after this.
    TearDown();

    start();
    write_payouts("101", "2016-01-05", winners_rows(3).dump());
    // Three records have the indices 0 to 2, so 3 is the first one beyond the file.
    EXPECT_EQ(open("101", "2016-01-05", 3).won_row(), std::nullopt);
}

} // namespace
