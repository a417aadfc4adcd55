#include "platform/draw/rect.h"
#include "platform/widgets/scroller.h"
#include "platform/widgets/table_view.h"
#include "platform/widgets/tests/widget_fixture.h"

#include <algorithm>

using namespace platform;

namespace {

// The list lies 100 below the top of the screen, 300 high; rows are 50 high unless a test says otherwise.
constexpr float list_top = 100, list_height = 300;
Color const plain{1, 1, 1, 1}, plain_over{0.5f, 0.5f, 1, 1};
Color const header{0.8f, 0.8f, 0.8f, 1}, header_over{0.6f, 0.6f, 0.6f, 1};

class TableViewTest : public WidgetTest {
protected:
    std::shared_ptr<TableView> make_list(float bottom_padding = 0) {
        TableViewOptions options;
        options.top = list_top;
        options.width = 320;
        options.height = list_height;
        options.bottom_padding = bottom_padding;
        auto list = std::make_shared<TableView>(options);
        list->on_row_render = [this](RowRenderEvent const& event) {
            renders.push_back(event.index);
            handles[event.index] = event.row;
        };
        list->on_row_touch = [this](RowTouchEvent const& event) { touches.push_back(event); };
        list->on_scroll = [this](ScrollEvent const& event) { scrolls.push_back(event); };
        stage().insert(list);
        return list;
    }
    static void add_rows(TableView& list, int count, bool category = false) {
        for (int i = 0; i < count; ++i) {
            RowSpec row;
            row.height = 50;
            row.is_category = category;
            row.row_color = category ? RowColor{header, header_over} : RowColor{plain, plain_over};
            row.params = {{"n", list.num_rows() + 1}};
            list.insert_row(row);
        }
    }
    std::vector<ScrollEvent> limit_events() const {
        std::vector<ScrollEvent> found;
        std::copy_if(scrolls.begin(), scrolls.end(), std::back_inserter(found),
                     [](ScrollEvent const& e) { return e.phase.empty(); });
        return found;
    }
    static Color row_fill(TableView const& list, int index) {
        auto group = list.row_group(index);
        return std::static_pointer_cast<Rect>(group->children().front())->fill();
    }
    // Stage y of the row's top as it shows now.
    static float row_top(TableView const& list, int index) {
        return list.row_group(index)->content_bounds().top;
    }
    std::vector<int> drawn(TableView const& list) const {
        std::vector<int> result;
        for (int i = 1; i <= list.num_rows(); ++i)
            if (list.is_row_drawn(i))
                result.push_back(i);
        return result;
    }

    std::vector<int> renders;
    std::map<int, std::weak_ptr<Group>> handles;
    std::vector<RowTouchEvent> touches;
    std::vector<ScrollEvent> scrolls;
};

TEST_F(TableViewTest, DrawsOnlyRowsInViewAndAgainWhenTheyComeBack) {
    auto list = make_list();
    add_rows(*list, 20);
    EXPECT_EQ(renders, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    auto first_row = handles[1];

    drag(160, 350, 250);
    EXPECT_FLOAT_EQ(list->content_y(), -100);
    EXPECT_EQ(drawn(*list), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(renders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The rows that left the view were freed: a late answer for row 1 finds nothing to change.
    EXPECT_TRUE(first_row.expired());

    drag(160, 250, 350);
    EXPECT_FLOAT_EQ(list->content_y(), 0);
    EXPECT_EQ(drawn(*list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(renders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 2, 1}));
    EXPECT_FALSE(handles[1].expired());
    EXPECT_NE(handles[1].lock(), first_row.lock());
}

TEST_F(TableViewTest, RowsLieOneBelowTheOtherAndCarryTheirSize) {
    auto list = make_list();
    std::vector<RowRenderEvent> events;
    list->on_row_render = [&](RowRenderEvent const& event) { events.push_back(event); };
    for (float height : {30.f, 70.f, 40.f}) {
        RowSpec row;
        row.height = height;
        row.params = {{"h", height}};
        list->insert_row(row);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].index, 2);
    EXPECT_EQ(events[1].params["h"], 70);
    EXPECT_FLOAT_EQ(events[1].width, 320);
    EXPECT_FLOAT_EQ(events[1].height, 70);
    EXPECT_FLOAT_EQ(row_top(*list, 1), list_top);
    EXPECT_FLOAT_EQ(row_top(*list, 2), list_top + 30);
    EXPECT_FLOAT_EQ(row_top(*list, 3), list_top + 100);
}

TEST_F(TableViewTest, ContentFollowsTheFingerAndReportsTheDrag) {
    auto list = make_list();
    add_rows(*list, 20);
    struct Step {
        TouchPhase phase;
        float y;
        float content_y;
        char const* direction;
    };
    // Down past the top and back: one to one all the way.
    for (Step step : {Step{TouchPhase::began, 300, 0, "down"}, Step{TouchPhase::moved, 250, -50, "up"},
                      Step{TouchPhase::moved, 330, 30, "down"}, Step{TouchPhase::moved, 290, -10, "up"}}) {
        touch(step.phase, 160, step.y);
        EXPECT_FLOAT_EQ(list->content_y(), step.content_y) << step.y;
        ASSERT_FALSE(scrolls.empty());
        EXPECT_EQ(scrolls.back().phase, step.phase == TouchPhase::began ? "began" : "moved");
        EXPECT_FLOAT_EQ(scrolls.back().y, step.content_y);
        if (step.phase == TouchPhase::moved) {
            EXPECT_EQ(scrolls.back().direction, step.direction) << step.y;
        }
    }
    wait_ms(200);
    touch(TouchPhase::ended, 160, 290);
    EXPECT_EQ(scrolls.back().phase, "ended");
    EXPECT_TRUE(limit_events().empty());
    EXPECT_FLOAT_EQ(list->content_y(), -10);
}

TEST_F(TableViewTest, ReportsTheLimitOnceAfterAPullPastAnEnd) {
    // 20 rows of 50 in a view of 300: the content rests between 0 and -700.
    struct Case {
        char const* name;
        float scrolled_by; // a drag before the one that counts
        float drag;
        std::vector<std::string> limits;
        float rest;
    };
    for (Case c :
         {Case{"pull down at the top", 0, 80, {"down"}, 0}, Case{"small drag up at the top", 0, -20, {}, -20},
          Case{"drag down inside the list", -300, 30, {}, -270},
          Case{"pull up past the end", -700, -50, {"up"}, -700}}) {
        SCOPED_TRACE(c.name);
        stage().remove_all();
        scrolls.clear();
        auto list = make_list();
        add_rows(*list, 20);
        if (c.scrolled_by != 0)
            drag(160, 390, 390 + c.scrolled_by);
        ASSERT_FLOAT_EQ(list->content_y(), c.scrolled_by);
        scrolls.clear();

        float from = c.drag > 0 ? 150 : 350;
        drag(160, from, from + c.drag);
        // The limit comes after the touch has ended, then the content springs back.
        wait_ms(1000);
        std::vector<std::string> limits;
        for (auto const& event : limit_events()) {
            EXPECT_TRUE(event.limit_reached);
            limits.push_back(event.direction);
        }
        EXPECT_EQ(limits, c.limits);
        if (!c.limits.empty()) {
            auto ended = std::find_if(scrolls.begin(), scrolls.end(),
                                      [](auto const& e) { return e.phase == "ended"; });
            EXPECT_TRUE(ended + 1 < scrolls.end() && ended[1].phase.empty());
        }
        EXPECT_FLOAT_EQ(list->content_y(), c.rest);
    }
}

TEST_F(TableViewTest, AFlickGlidesOnAndRunningIntoTheTopReportsTheLimit) {
    auto list = make_list();
    add_rows(*list, 20);
    drag(160, 390, 90);
    scrolls.clear();

    touch(TouchPhase::began, 160, 150);
    for (float y : {190.f, 230.f, 270.f, 310.f})
        touch(TouchPhase::moved, 160, y);
    engine().inject_touch(TouchPhase::ended, 160, 310);
    ASSERT_EQ(scrolls.back().phase, "ended");
    EXPECT_FLOAT_EQ(scrolls.back().y, -140);
    EXPECT_TRUE(limit_events().empty());
    frames(5);
    EXPECT_GT(list->content_y(), -140);

    wait_ms(2000);
    ASSERT_EQ(limit_events().size(), 1u);
    EXPECT_EQ(limit_events()[0].direction, "down");
    EXPECT_FLOAT_EQ(list->content_y(), 0);
}

TEST_F(TableViewTest, ATapReportsTheRowUnderTheFinger) {
    auto list = make_list(100);
    add_rows(*list, 4);
    struct Case {
        float y;
        int index; // 0: no row event
    };
    for (Case c : {Case{list_top + 5, 1}, Case{list_top + 49, 1}, Case{list_top + 51, 2},
                   Case{list_top + 199, 4}, Case{list_top + 230, 0}}) {
        touches.clear();
        tap(160, c.y);
        if (c.index == 0) {
            EXPECT_TRUE(touches.empty()) << c.y;
            continue;
        }
        ASSERT_EQ(touches.size(), 1u) << c.y;
        EXPECT_EQ(touches[0].phase, "tap");
        EXPECT_EQ(touches[0].index, c.index);
        EXPECT_EQ(touches[0].params["n"], c.index);
    }
    // Scrolled by 75: the finger at the list's top edge lies on row 2.
    add_rows(*list, 6);
    drag(160, 300, 225);
    touches.clear();
    tap(160, list_top + 1);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].index, 2);
}

TEST_F(TableViewTest, AHeldRowShowsItsPressedColourUntilReleasedOrScrolled) {
    auto list = make_list();
    add_rows(*list, 10);
    touch(TouchPhase::began, 160, list_top + 125);
    wait_ms(150);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, "press");
    EXPECT_EQ(touches[0].index, 3);
    EXPECT_EQ(row_fill(*list, 3), plain_over);
    EXPECT_EQ(row_fill(*list, 2), plain);
    touch(TouchPhase::ended, 160, list_top + 125);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, "release");
    EXPECT_EQ(touches[1].index, 3);
    EXPECT_EQ(row_fill(*list, 3), plain);

    // Scrolling away from a pressed row lets it go without a release.
    touches.clear();
    touch(TouchPhase::began, 160, list_top + 125);
    wait_ms(150);
    EXPECT_EQ(row_fill(*list, 3), plain_over);
    touch(TouchPhase::moved, 160, list_top + 100);
    EXPECT_EQ(row_fill(*list, 3), plain);
    touch(TouchPhase::ended, 160, list_top + 100);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, "press");
}

TEST_F(TableViewTest, CategoryRowsStickToTheTopUntilTheNextOnePushesThem) {
    auto list = make_list();
    add_rows(*list, 1, true);
    add_rows(*list, 5);
    add_rows(*list, 1, true); // row 7, its natural top 300 below the content's top
    add_rows(*list, 10);
    EXPECT_EQ(row_fill(*list, 1), header);

    drag(160, 350, 230); // content at -120
    ASSERT_TRUE(list->is_row_drawn(1));
    EXPECT_FLOAT_EQ(row_top(*list, 1), list_top);
    EXPECT_FLOAT_EQ(row_top(*list, 3), list_top - 20);
    // The header lies over the rows: a tap there is the header's, and it shows its own pressed colour.
    touch(TouchPhase::began, 160, list_top + 10);
    wait_ms(150);
    EXPECT_EQ(row_fill(*list, 1), header_over);
    touch(TouchPhase::ended, 160, list_top + 10);
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.back().index, 1);

    drag(160, 350, 200); // content at -270: the next header is 30 below the top and pushes the first up
    EXPECT_FLOAT_EQ(row_top(*list, 1), list_top - 20);
    EXPECT_FLOAT_EQ(row_top(*list, 7), list_top + 30);

    drag(160, 350, 300); // content at -320: the second header has taken the top
    EXPECT_FALSE(list->is_row_drawn(1));
    EXPECT_FLOAT_EQ(row_top(*list, 7), list_top);
}

// Each insertion used to walk every row: a list of 100,000 rows took minutes to build (its speed is held in
// bench/long_inputs.cpp).
TEST_F(TableViewTest, ALongListIsBuiltAndScrolledWithoutWalkingEveryRow) {
    auto plain_list = make_list();
    auto sections = make_list();
    RowSpec row, header_row;
    row.height = header_row.height = 50;
    header_row.is_category = true;
    for (int i = 0; i < 100000; ++i) {
        plain_list->insert_row(row);
        sections->insert_row(i % 10 == 0 ? header_row : row);
    }
    frames(30);
    // Far down: the first list at row 50,001; the second with row 50,003 20 above its top, so the
    // header of that section (row 50,001) has stuck to the top.
    sections->set_visible(false);
    ASSERT_TRUE(Scroller::wheel({160, list_top + 10}, -2'500'000));
    sections->set_visible(true);
    ASSERT_TRUE(Scroller::wheel({160, list_top + 10}, -2'500'120));
    frames(30);

    EXPECT_EQ(drawn(*plain_list), (std::vector<int>{50001, 50002, 50003, 50004, 50005, 50006}));
    EXPECT_FLOAT_EQ(row_top(*plain_list, 50001), list_top);
    EXPECT_EQ(drawn(*sections), (std::vector<int>{50001, 50003, 50004, 50005, 50006, 50007, 50008, 50009}));
    EXPECT_FLOAT_EQ(row_top(*sections, 50001), list_top);
    EXPECT_FLOAT_EQ(row_top(*sections, 50003), list_top - 20);
}

TEST_F(TableViewTest, DeletingAllRowsFreesThemAndLetsTheListBeRebuilt) {
    auto list = make_list();
    add_rows(*list, 20);
    auto kept = handles[3];
    list->delete_all_rows();
    EXPECT_EQ(list->num_rows(), 0);
    EXPECT_TRUE(kept.expired());
    renders.clear();
    add_rows(*list, 3);
    EXPECT_EQ(renders, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->num_rows(), 3);
}

TEST_F(TableViewTest, AListRemovedByItsOwnRowListenerStaysSafe) {
    auto list = make_list();
    add_rows(*list, 5);
    list->on_row_touch = [this](RowTouchEvent const&) { stage().remove_all(); };
    std::weak_ptr<TableView> weak = list;
    list.reset();
    tap(160, list_top + 10);
    frames(3);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TableViewTest, ATouchOnAGlidingListOnlyStopsIt) {
    auto list = make_list();
    add_rows(*list, 40);
    touch(TouchPhase::began, 160, 350);
    for (float y : {310.f, 270.f, 230.f})
        touch(TouchPhase::moved, 160, y);
    touch(TouchPhase::ended, 160, 230);
    frames(3);
    touches.clear();
    tap(160, 200);
    float stopped_at = list->content_y();
    wait_ms(500);
    EXPECT_FLOAT_EQ(list->content_y(), stopped_at);
    EXPECT_TRUE(touches.empty());
}

TEST_F(TableViewTest, TheMouseWheelScrollsTheListUnderThePointerWithinItsRange) {
    auto list = make_list();
    add_rows(*list, 8); // rests between 0 and -100
    EXPECT_FALSE(Scroller::wheel({160, list_top - 10}, -40));
    EXPECT_TRUE(Scroller::wheel({160, list_top + 10}, -40));
    EXPECT_FLOAT_EQ(list->content_y(), -40);
    EXPECT_TRUE(Scroller::wheel({160, list_top + 10}, -400));
    EXPECT_FLOAT_EQ(list->content_y(), -100);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_TRUE(scrolls.back().limit_reached);
    EXPECT_EQ(scrolls.back().direction, "up");
    frames(30);
    EXPECT_FLOAT_EQ(list->content_y(), -100);
}

// Keys no listener takes scroll the shown list: a line, a view less a line, or to either end, never past.
TEST_F(TableViewTest, KeysScrollTheShownListWithinItsRange) {
    auto list = make_list();
    add_rows(*list, 20); // 1000 high in a view of 300: rests between 0 and -700
    struct Step {
        char const* key;
        float content_y;
    } const steps[] = {{"down", -40}, {"pageDown", -300}, {"end", -700}, {"down", -700},
                       {"up", -660},  {"pageUp", -400},   {"home", 0},   {"up", 0}};
    for (auto const& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_TRUE(engine().inject_key({step.key, KeyPhase::down}));
        engine().inject_key({step.key, KeyPhase::up});
        EXPECT_FLOAT_EQ(list->content_y(), step.content_y);
    }
    EXPECT_EQ(drawn(*list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(engine().inject_key({"s", KeyPhase::down}));
    list->set_visible(false);
    EXPECT_FALSE(engine().inject_key({"down", KeyPhase::down}));
}

// A row brought into view moves the list as little as shows it whole, clear of what covers the view's
// bottom and of a header pinned above it; a row in view stays where it is.
TEST_F(TableViewTest, ShowingARowScrollsItWholeIntoTheClearPart) {
    struct Case {
        char const* what;
        bool header; // row 1 a header that sticks to the top
        float start; // the content's position first
        int row;
        float covered_bottom;
        float content_y;
    } const cases[] = {
        {"below the view: to the bottom", false, 0, 10, 0, -200},
        {"above the view: to the top", false, -300, 2, 0, -50},
        {"already whole in view", false, -100, 4, 0, -100},
        {"half under a banner", false, 0, 6, 50, -50},
        {"the last: no further than the end", false, 0, 20, 0, -700},
        {"under the pinned header", true, -100, 3, 0, -50},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        stage().remove_all();
        auto list = make_list();
        add_rows(*list, c.header ? 1 : 0, true);
        add_rows(*list, c.header ? 19 : 20);
        engine().inject_key({"home", KeyPhase::down});
        Scroller::wheel({160, list_top + 10}, c.start);
        list->show_row(c.row, c.covered_bottom);
        EXPECT_FLOAT_EQ(list->content_y(), c.content_y);
        EXPECT_TRUE(list->is_row_drawn(c.row));
    }
}

// The dump names every row, drawn or not, with where it lies, so a screen reader reaches rows out of view;
// the engine brings one into view from a point of its list.
TEST_F(TableViewTest, TheDumpListsEveryRowAndTheEngineShowsOneFromAPointOfItsList) {
    auto list = make_list();
    for (int i = 1; i <= 10; ++i) {
        RowSpec row;
        row.height = 50;
        row.accessible_name = "Row " + std::to_string(i);
        list->insert_row(row);
    }
    auto rows_of = [&] {
        nlohmann::json node;
        list->dump(node);
        return node;
    };
    auto node = rows_of();
    ASSERT_EQ(node["rows"].size(), 10u);
    EXPECT_EQ(node["rows"][7], nlohmann::json({{"index", 8},
                                               {"bounds", {0, list_top + 350, 320, list_top + 400}},
                                               {"drawn", false},
                                               {"role", "button"},
                                               {"name", "Row 8"}}));
    EXPECT_EQ(node["rows"][0]["drawn"], true);
    // The drawn rows' groups say which rows they are.
    std::vector<int> marked;
    auto walk = [&](auto const& self, nlohmann::json const& at) -> void {
        if (at.contains("index"))
            marked.push_back(at["index"]);
        for (auto const& child : at.value("children", nlohmann::json::array()))
            self(self, child);
    };
    walk(walk, node);
    EXPECT_EQ(marked, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    EXPECT_FALSE(engine().show_list_row({160, list_top - 10}, 8));
    EXPECT_TRUE(engine().show_list_row({160, list_top + 10}, 8));
    EXPECT_FLOAT_EQ(list->content_y(), -100);
    EXPECT_EQ(rows_of()["rows"][7]["drawn"], true);
}

} // namespace
