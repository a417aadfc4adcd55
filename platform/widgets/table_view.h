#pragma once

#include "platform/base/subscription.h"
#include "platform/draw/group.h"
#include "platform/widgets/scroller.h"
#include "platform/widgets/theme.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Rect;

struct TableViewOptions {
    float left = 0, top = 0;
    float width = 320, height = 480;
    // Extra space after the last row.
    float bottom_padding = 0;
    // No background of its own: the view still takes touches over its whole area.
    bool hide_background = false;
    Color background_color = theme().background_color;
};

struct RowColor {
    Color default_ = theme().row_color;
    Color over = theme().row_over_color;
};

struct RowSpec {
    float height = 40;
    // A section header: it sticks to the top of the view while its section scrolls beneath it.
    bool is_category = false;
    RowColor row_color;
    Color line_color = theme().row_line_color;
    // What a screen reader is told the row is; by default a button, as a tap on a row acts.
    std::string accessible_role;
    // What a screen reader is told of the row while it is not drawn (out of view); once drawn, its texts.
    std::string accessible_name;
    // What the row carries for its listeners (a catalogue game element, a draw record, ...).
    nlohmann::json params;
};

struct RowRenderEvent {
    // The row's group, origin at its top-left corner. It goes when the row leaves the view; a later
    // drawing of the row gets a new group, so a late answer holding this handle finds it expired.
    std::weak_ptr<Group> row;
    int index = 0; // from 1
    nlohmann::json params;
    float width = 0, height = 0;
};

struct RowTouchEvent {
    // "press" (held still), then "release"; "tap" for a quick touch; "swipe" for a sideways flick.
    std::string phase;
    int index = 0; // from 1
    nlohmann::json params;
};

// A vertical list of rows that are drawn only while in view, each time they come into view again.
// Rows are laid out one below the other from the top; the view clips them to its rectangle.
class TableView : public Group {
public:
    explicit TableView(TableViewOptions options = {});

    void insert_row(RowSpec row);
    void delete_all_rows();
    int num_rows() const { return int(m_rows.size()); }

    // The content position of the scroll events.
    float content_y() const { return m_scroller.position(); }
    // Whether the row (from 1) has its display objects now.
    bool is_row_drawn(int index) const;
    // The row's group while it is drawn.
    std::shared_ptr<Group> row_group(int index) const;
    // Brings the row (from 1) to the view's top, as far as the list reaches; drawn at the next frame.
    void scroll_to_row(int index);
    // Scrolls as little as brings the row (from 1) whole into view, clear of a pinned header above it and
    // of covered_bottom units at the view's bottom (what lies over the list there).
    void show_row(int index, float covered_bottom = 0);
    // Scrolls for a key: "up" and "down" by a line, "pageUp" and "pageDown" by a view less a line, "home"
    // and "end" to either end. False for any other key.
    bool scroll_for_key(std::string const& key);

    // Beside the groups: each drawn row's group says its "index", and "rows" lists every row, drawn or
    // not, with its index, where it lies (in view or not) and its role and name.
    void dump(nlohmann::json& node) const override;

    float width() const override { return m_options.width; }
    float height() const override { return m_options.height; }

    std::function<void(RowRenderEvent const&)> on_row_render;
    std::function<void(RowTouchEvent const&)> on_row_touch;
    std::function<void(ScrollEvent const&)> on_scroll;

protected:
    Bounds local_bounds() const override { return {0, 0, m_options.width, m_options.height}; }

private:
    struct Row {
        RowSpec row_spec;
        float top = 0; // in the content
        std::shared_ptr<Group> group;
        std::shared_ptr<Rect> background;
    };

    bool handle_touch(TouchEvent const& event);
    void frame();
    // Draws the rows in view, frees the others and places the section headers. Costs the rows in view and
    // a binary search, however long the list.
    void sync_rows();
    // Whether a row could show now: a header, or a row that begins above the view's bottom. Rows further
    // down change nothing on screen when they are inserted.
    bool may_show(Row const& row) const;
    // Where the row shows now, in view coordinates; headers stick to the top.
    float shown_top(size_t i) const;
    void draw_row(size_t i);
    void free_row(Row& row);
    // The row (from 1) under a point of the view, 0 for none.
    int row_at(float view_y) const;
    void set_pressed(int index, bool pressed);
    void send_row_event(std::string phase, int index);
    void update_extent();

    TableViewOptions m_options;
    std::shared_ptr<Rect> m_background;
    std::shared_ptr<Group> m_content;
    std::shared_ptr<Group> m_row_layer;
    std::shared_ptr<Group> m_header_layer;
    Scroller m_scroller;
    std::vector<Row> m_rows;
    // Positions of the header rows, in order.
    std::vector<size_t> m_categories;
    // Positions of the rows that have their display objects.
    std::vector<size_t> m_drawn;
    // Counts the times the rows were deleted, so a touch never acts on a row of a rebuilt list.
    int m_generation = 0;
    Subscription m_frame;

    struct Touch {
        bool active = false;
        int id = 0;
        float start_x = 0, start_y = 0;
        double began_ms = 0;
        int row = 0; // the row a still touch would act on
        bool pressed = false;
        bool sideways = false;
        int generation = 0;
    };
    Touch m_touch;
};

} // namespace platform
