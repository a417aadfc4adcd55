#include "platform/widgets/table_view.h"

#include "platform/base/clock.h"
#include "platform/base/timers.h"
#include "platform/draw/line.h"
#include "platform/draw/rect.h"
#include "platform/widgets/widget_host.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {

// A finger held still this long presses the row under it; a quicker touch is a tap.
constexpr double press_delay_ms = 100;
// Movement beyond this is a scroll or a swipe, not a touch on a row.
constexpr float touch_slop = 10;
constexpr float swipe_distance = 30;

} // namespace

TableView::TableView(TableViewOptions options)
    : m_options(options),
      m_background(new_scroll_surface(options.width, options.height, options.background_color,
                                      !options.hide_background,
                                      [this](TouchEvent const& event) { return handle_touch(event); })),
      m_content(std::make_shared<Group>()), m_row_layer(std::make_shared<Group>()),
      m_header_layer(std::make_shared<Group>()), m_scroller(*this, m_content, options.width, options.height) {
    set_position(options.left, options.top);
    set_clip(Bounds{0, 0, options.width, options.height});

    insert(m_background);

    m_content->insert(m_row_layer);
    m_content->insert(m_header_layer);
    insert(m_content);

    m_scroller.on_scroll = [this](ScrollEvent const& event) {
        if (on_scroll)
            on_scroll(event);
    };
    if (WidgetHost::exists())
        m_frame = WidgetHost::get().timers().every_frame([this] { frame(); });
}

void TableView::insert_row(RowSpec row) {
    // The searches over the rows need their tops in order.
    row.height = std::max(0.0f, row.height);
    float top = m_rows.empty() ? 0 : m_rows.back().top + m_rows.back().row_spec.height;
    if (row.is_category)
        m_categories.push_back(m_rows.size());
    m_rows.push_back(Row{std::move(row), top, nullptr, nullptr});
    update_extent();
    if (may_show(m_rows.back()))
        sync_rows();
}

bool TableView::may_show(Row const& row) const {
    return row.row_spec.is_category || row.top + m_scroller.position() < m_options.height;
}

void TableView::delete_all_rows() {
    for (size_t i : std::exchange(m_drawn, {}))
        free_row(m_rows[i]);
    m_rows.clear();
    m_categories.clear();
    ++m_generation;
    m_touch.row = 0;
    m_touch.pressed = false;
    update_extent();
}

bool TableView::is_row_drawn(int index) const {
    return index >= 1 && index <= num_rows() && m_rows[size_t(index - 1)].group != nullptr;
}

std::shared_ptr<Group> TableView::row_group(int index) const {
    return index >= 1 && index <= num_rows() ? m_rows[size_t(index - 1)].group : nullptr;
}

void TableView::scroll_to_row(int index) {
    if (index >= 1 && index <= num_rows())
        m_scroller.scroll_by(-m_rows[size_t(index - 1)].top - m_scroller.position());
}

void TableView::show_row(int index, float covered_bottom) {
    if (index < 1 || index > num_rows())
        return;
    size_t i = size_t(index - 1);
    Row const& row = m_rows[i];
    float position = m_scroller.position();
    float clear_bottom = m_options.height - std::max(0.0f, covered_bottom);
    float clear_top = 0;
    auto header = std::upper_bound(m_categories.begin(), m_categories.end(), i);
    if (!row.row_spec.is_category && header != m_categories.begin())
        clear_top = m_rows[*std::prev(header)].row_spec.height;
    float top = row.top + position, bottom = top + row.row_spec.height;
    float target = position;
    // A row taller than the clear part shows from its top.
    if (top < clear_top || bottom - top > clear_bottom - clear_top)
        target = clear_top - row.top;
    else if (bottom > clear_bottom)
        target = clear_bottom - row.row_spec.height - row.top;
    m_scroller.scroll_by(target - position);
    sync_rows();
}

bool TableView::scroll_for_key(std::string const& key) {
    constexpr float line = 40;
    float page = std::max(line, m_options.height - line);
    float extent = m_scroller.extent() + m_options.height;
    float dy = key == "up"         ? line
               : key == "down"     ? -line
               : key == "pageUp"   ? page
               : key == "pageDown" ? -page
               : key == "home"     ? extent
               : key == "end"      ? -extent
                                   : 0;
    if (dy == 0)
        return false;
    m_scroller.scroll_by(dy);
    sync_rows();
    return true;
}

void TableView::dump(nlohmann::json& node) const {
    Group::dump(node);
    auto child_node = [](Group const& group, nlohmann::json& group_node, DisplayObject const* child) {
        auto const& children = group.children();
        for (size_t k = 0; k < children.size(); ++k)
            if (children[k].get() == child)
                return &group_node["children"][k];
        return static_cast<nlohmann::json*>(nullptr);
    };
    auto* content = child_node(*this, node, m_content.get());
    Bounds view = content_bounds();
    auto rounded = [](float value) { return std::round(static_cast<double>(value) * 10000) / 10000; };
    auto& rows = node["rows"] = nlohmann::json::array();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row const& row = m_rows[i];
        float top = view.top + shown_top(i);
        nlohmann::json entry = {
            {"index", i + 1},
            {"bounds",
             {rounded(view.left), rounded(top), rounded(view.left + m_options.width),
              rounded(top + row.row_spec.height)}},
            {"drawn", row.group != nullptr},
            {"role", row.row_spec.accessible_role.empty() ? "button" : row.row_spec.accessible_role}};
        if (!row.row_spec.accessible_name.empty())
            entry["name"] = row.row_spec.accessible_name;
        rows.push_back(std::move(entry));
        if (!row.group || !content)
            continue;
        auto const& layer = row.row_spec.is_category ? m_header_layer : m_row_layer;
        if (auto* layer_node = child_node(*m_content, *content, layer.get()))
            if (auto* row_node = child_node(*layer, *layer_node, row.group.get()))
                (*row_node)["index"] = i + 1;
    }
}

void TableView::update_extent() {
    float rows = m_rows.empty() ? 0 : m_rows.back().top + m_rows.back().row_spec.height;
    m_scroller.set_extent(rows + m_options.bottom_padding);
}

float TableView::shown_top(size_t i) const {
    Row const& row = m_rows[i];
    float natural = row.top + m_scroller.position();
    if (!row.row_spec.is_category || natural >= 0)
        return natural;
    // Pinned to the top until the next header pushes it out.
    auto next = std::upper_bound(m_categories.begin(), m_categories.end(), i);
    if (next != m_categories.end())
        return std::min(0.0f, m_rows[*next].top + m_scroller.position() - row.row_spec.height);
    return 0;
}

void TableView::sync_rows() {
    float position = m_scroller.position(), height = m_options.height;
    // The rows whose natural place lies in view. A header shows at or below its natural place, and
    // above the view only the last header before these rows can have stuck to the top.
    auto first = std::partition_point(m_rows.begin(), m_rows.end(), [&](Row const& row) {
        return row.top + position + row.row_spec.height <= 0;
    });
    auto last = std::partition_point(first, m_rows.end(),
                                     [&](Row const& row) { return row.top + position < height; });
    size_t begin = size_t(first - m_rows.begin()), end = size_t(last - m_rows.begin());
    auto header = std::lower_bound(m_categories.begin(), m_categories.end(), begin);
    std::optional<size_t> pinned;
    if (header != m_categories.begin())
        pinned = *std::prev(header);

    auto in_view = [&](size_t i) {
        if (i >= m_rows.size() || ((i < begin || i >= end) && i != pinned))
            return false;
        float top = shown_top(i);
        return top < height && top + m_rows[i].row_spec.height > 0;
    };
    std::vector<size_t> kept;
    for (size_t i : m_drawn) {
        if (in_view(i))
            kept.push_back(i);
        else
            free_row(m_rows[i]);
    }
    m_drawn = std::move(kept);

    // Row listeners may insert rows (which may draw them at once) or delete them all: stop once the list
    // has been rebuilt, and look at the size each time.
    int generation = m_generation;
    auto draw = [&](size_t i) {
        if (m_generation == generation && in_view(i) && !m_rows[i].group)
            draw_row(i);
    };
    if (pinned)
        draw(*pinned);
    for (size_t i = begin; i < end && m_generation == generation; ++i)
        draw(i);
    for (size_t i : m_drawn)
        m_rows[i].group->set_y(shown_top(i) - m_scroller.position());
}

void TableView::draw_row(size_t i) {
    Row& row = m_rows[i];
    float width = m_options.width, height = row.row_spec.height;
    auto group = std::make_shared<Group>();
    group->set_accessible(row.row_spec.accessible_role.empty() ? "button" : row.row_spec.accessible_role);
    auto background = std::make_shared<Rect>(width, height);
    background->set_anchor(0, 0);
    background->set_fill(m_touch.pressed && m_touch.row == int(i + 1) ? row.row_spec.row_color.over
                                                                      : row.row_spec.row_color.default_);
    group->insert(background);
    group->set_y(shown_top(i) - m_scroller.position());
    (row.row_spec.is_category ? m_header_layer : m_row_layer)->insert(group);
    row.group = group;
    row.background = background;
    m_drawn.push_back(i);

    if (on_row_render)
        on_row_render(RowRenderEvent{group, int(i + 1), row.row_spec.params, width, height});

    // The separator lies over whatever the listener drew.
    if (i < m_rows.size() && m_rows[i].group == group) {
        auto line = std::make_shared<Line>(Point{0, height - 0.5f}, Point{width, height - 0.5f});
        line->set_stroke_color(m_rows[i].row_spec.line_color);
        line->set_stroke_width(1);
        group->insert(line);
    }
}

void TableView::free_row(Row& row) {
    if (row.group)
        row.group->remove_self();
    row.group.reset();
    row.background.reset();
}

int TableView::row_at(float view_y) const {
    if (view_y < 0 || view_y > m_options.height)
        return 0;
    // Headers lie over the rows.
    for (size_t i : m_drawn) {
        if (m_rows[i].row_spec.is_category) {
            float top = shown_top(i);
            if (view_y >= top && view_y < top + m_rows[i].row_spec.height)
                return int(i + 1);
        }
    }
    float content_y = view_y - m_scroller.position();
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), content_y,
                               [](float y, Row const& row) { return y < row.top; });
    if (it == m_rows.begin())
        return 0;
    --it;
    if (content_y >= it->top + it->row_spec.height)
        return 0;
    return int(it - m_rows.begin()) + 1;
}

void TableView::set_pressed(int index, bool pressed) {
    if (index < 1 || index > num_rows())
        return;
    Row& row = m_rows[size_t(index - 1)];
    if (row.background)
        row.background->set_fill(pressed ? row.row_spec.row_color.over : row.row_spec.row_color.default_);
}

void TableView::send_row_event(std::string phase, int index) {
    if (on_row_touch && index >= 1 && index <= num_rows())
        on_row_touch(RowTouchEvent{std::move(phase), index, m_rows[size_t(index - 1)].row_spec.params});
}

bool TableView::handle_touch(TouchEvent const& event) {
    // Listeners may remove the list (a tap that changes the page): keep it alive to the end.
    auto keep = weak_from_this().lock();
    switch (event.phase) {
    case TouchPhase::began: {
        if (m_touch.active)
            return true;
        bool was_moving = m_scroller.moving();
        double now = WidgetHost::exists() ? WidgetHost::get().clock().monotonic_ms() : 0;
        m_touch = Touch{true, event.id, event.x, event.y, now, 0, false, false, m_generation};
        // A touch that stops a glide only stops it.
        if (!was_moving)
            m_touch.row = row_at(content_to_local({event.x, event.y}).y);
        if (WidgetHost::exists())
            WidgetHost::get().set_focus(m_background.get(), event.id);
        m_scroller.touch_began(event.y);
        break;
    }
    case TouchPhase::moved: {
        if (!m_touch.active || event.id != m_touch.id)
            return true;
        float dx = event.x - m_touch.start_x, dy = event.y - m_touch.start_y;
        if (m_touch.row && !m_touch.sideways && (std::abs(dx) > touch_slop || std::abs(dy) > touch_slop)) {
            if (m_touch.pressed)
                set_pressed(m_touch.row, false);
            m_touch.pressed = false;
            if (std::abs(dx) > std::abs(dy))
                m_touch.sideways = true;
            else
                m_touch.row = 0;
        }
        m_scroller.touch_moved(event.y);
        sync_rows();
        break;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled: {
        if (!m_touch.active || event.id != m_touch.id)
            return true;
        Touch touch = m_touch;
        m_touch = Touch{};
        if (WidgetHost::exists())
            WidgetHost::get().set_focus(nullptr, event.id);
        if (touch.pressed)
            set_pressed(touch.row, false);
        m_scroller.touch_ended();
        if (event.phase == TouchPhase::cancelled || !touch.row || touch.generation != m_generation)
            break;
        if (touch.sideways) {
            if (std::abs(event.x - touch.start_x) >= swipe_distance)
                send_row_event("swipe", touch.row);
        } else {
            send_row_event(touch.pressed ? "release" : "tap", touch.row);
        }
        break;
    }
    }
    return true;
}

void TableView::frame() {
    auto keep = weak_from_this().lock();
    m_scroller.update();
    if (m_touch.active && m_touch.row && !m_touch.pressed && !m_touch.sideways &&
        WidgetHost::get().clock().monotonic_ms() - m_touch.began_ms >= press_delay_ms) {
        m_touch.pressed = true;
        set_pressed(m_touch.row, true);
        send_row_event("press", m_touch.row);
    }
    sync_rows();
}

} // namespace platform
