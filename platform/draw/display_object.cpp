#include "platform/draw/display_object.h"

#include "platform/draw/group.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

Bounds transformed_bounds(Transform const& transform, Bounds const& rect) {
    Point corners[] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    Point first = transform.apply(corners[0]);
    Bounds result{first.x, first.y, first.x, first.y};
    for (auto const& corner : corners) {
        Point p = transform.apply(corner);
        result = result.united({p.x, p.y, p.x, p.y});
    }
    return result;
}

// Float noise (0.30000001) would make dumps hard to compare; four decimals are finer than a device pixel.
double rounded(float value) {
    return std::round(static_cast<double>(value) * 10000) / 10000;
}

} // namespace

DisplayObject::~DisplayObject() = default;

void DisplayObject::remove_self() {
    mark_removed();
    if (m_parent) {
        // The parent may hold the last reference: keep the object alive until the call ends.
        auto keep = m_parent->detach(*this);
    }
}

void DisplayObject::mark_removed() {
    m_removed = true;
    on_touch = nullptr;
    on_tap = nullptr;
}

Transform DisplayObject::local_transform() const {
    Transform anchor{1, 0, 0, 1, -m_anchor_x * width(), -m_anchor_y * height()};
    return anchor.then(Transform::make(m_x, m_y, m_rotation, m_x_scale, m_y_scale));
}

Transform DisplayObject::world_transform() const {
    Transform result = local_transform();
    for (Group const* group = m_parent; group; group = group->parent())
        result = result.then(group->local_transform());
    return result;
}

float DisplayObject::world_alpha() const {
    float result = m_alpha;
    for (Group const* group = m_parent; group; group = group->parent())
        result *= group->alpha();
    return result;
}

bool DisplayObject::world_visible() const {
    for (DisplayObject const* object = this; object; object = object->parent())
        if (!object->is_visible())
            return false;
    return true;
}

Bounds DisplayObject::content_bounds() const {
    return transformed_bounds(world_transform(), local_bounds());
}

Bounds DisplayObject::parent_bounds() const {
    return transformed_bounds(local_transform(), local_bounds());
}

Point DisplayObject::local_to_content(Point local) const {
    return world_transform().apply(local);
}

Point DisplayObject::content_to_local(Point content) const {
    return world_transform().inverted().apply(content);
}

bool DisplayObject::inside_ancestor_clips(Point content_point) const {
    for (Group const* group = m_parent; group; group = group->parent())
        if (group->clip() && !group->clip()->contains(group->content_to_local(content_point)))
            return false;
    return true;
}

bool DisplayObject::receives_hits() const {
    return m_hit_testable || (world_visible() && world_alpha() > 0);
}

bool DisplayObject::hit_test(Point content_point) const {
    if (!receives_hits() || !inside_ancestor_clips(content_point))
        return false;
    return m_touch_area.value_or(local_bounds()).contains(content_to_local(content_point));
}

void DisplayObject::dump(nlohmann::json& node) const {
    Bounds bounds = content_bounds();
    node["type"] = type_name();
    node["bounds"] = {rounded(bounds.left), rounded(bounds.top), rounded(bounds.right),
                      rounded(bounds.bottom)};
    node["alpha"] = rounded(world_alpha());
    node["visible"] = world_visible();
    if (!m_accessible_role.empty()) {
        node["role"] = m_accessible_role;
        if (!m_accessible_name.empty())
            node["name"] = m_accessible_name;
        if (m_accessible_expanded)
            node["expanded"] = *m_accessible_expanded;
    }
}

nlohmann::json DisplayObject::dump_color(Color color) {
    return {rounded(color.r), rounded(color.g), rounded(color.b), rounded(color.a)};
}

} // namespace platform
