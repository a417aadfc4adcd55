// The lists as keys and a screen reader reach them: which list a key scrolls, and a row brought into view.
#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"
#include "platform/widgets/table_view.h"

#include <algorithm>

namespace platform {

namespace {

// The shown lists of the tree, in drawing order (the newest on top last).
void shown_lists(Group& group, std::vector<TableView*>& found) {
    for (auto const& child : group.children()) {
        if (!child->is_visible() || child->is_removed())
            continue;
        if (auto* list = dynamic_cast<TableView*>(child.get()))
            found.push_back(list);
        if (auto* inner = dynamic_cast<Group*>(child.get()))
            shown_lists(*inner, found);
    }
}

} // namespace

bool Engine::scroll_list_for_key(std::string const& key) {
    auto& impl = *m_impl;
    std::vector<TableView*> lists;
    shown_lists(*impl.root, lists);
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        Bounds bounds = (*it)->content_bounds();
        Point middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        if (middle.x >= 0 && middle.x <= impl.options.content_width && middle.y >= 0 &&
            middle.y <= impl.options.content_height)
            return (*it)->scroll_for_key(key);
    }
    return false;
}

bool Engine::show_list_row(Point list_point, int index) {
    auto& impl = *m_impl;
    std::vector<TableView*> lists;
    shown_lists(*impl.root, lists);
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        Bounds bounds = (*it)->content_bounds();
        if (!bounds.contains(list_point))
            continue;
        float covered = 0;
        if (auto banner = impl.ads->banner_top())
            covered = std::clamp(bounds.bottom - *banner, 0.0f, bounds.bottom - bounds.top);
        (*it)->show_row(index, covered);
        return true;
    }
    return false;
}

} // namespace platform
