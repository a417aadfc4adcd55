#pragma once

#include "platform/base/geometry.h"
#include "platform/base/input.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace platform {

class Group;
class Renderer;

// A node of the display tree. Children are owned by their group (shared_ptr); parents are raw pointers.
// Position is the anchor point's place in the parent's coordinates; the anchor is a fraction of the
// object's own size (0.5, 0.5 is the centre). Groups ignore anchors: their position is their origin.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();

    // "group", "rect", "line", "text", "image"
    virtual char const* type_name() const = 0;

    float x() const { return m_x; }
    float y() const { return m_y; }
    void set_x(float x) { m_x = x; }
    void set_y(float y) { m_y = y; }
    void set_position(float x, float y) { m_x = x, m_y = y; }

    float anchor_x() const { return m_anchor_x; }
    float anchor_y() const { return m_anchor_y; }
    void set_anchor(float ax, float ay) { m_anchor_x = ax, m_anchor_y = ay; }

    // Unscaled size in the object's own units.
    virtual float width() const { return m_width; }
    virtual float height() const { return m_height; }
    virtual void set_size(float width, float height) { m_width = width, m_height = height; }

    float x_scale() const { return m_x_scale; }
    float y_scale() const { return m_y_scale; }
    void set_scale(float xs, float ys) { m_x_scale = xs, m_y_scale = ys; }

    // Degrees, clockwise.
    float rotation() const { return m_rotation; }
    void set_rotation(float degrees) { m_rotation = degrees; }

    float alpha() const { return m_alpha; }
    void set_alpha(float alpha) { m_alpha = std::clamp(alpha, 0.0f, 1.0f); }

    bool is_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }

    // Receives touches and taps even while invisible or fully transparent.
    bool is_hit_testable() const { return m_hit_testable; }
    void set_hit_testable(bool hit_testable) { m_hit_testable = hit_testable; }

    Group* parent() const { return m_parent; }

    // Detaches the object from its group for good: its transitions end and its listeners are dropped,
    // for it and all its descendants. Callbacks that hold it weakly then find it expired or removed.
    void remove_self();
    bool is_removed() const { return m_removed; }

    // Axis-aligned bounds in stage content coordinates.
    Bounds content_bounds() const;
    Point local_to_content(Point local) const;
    Point content_to_local(Point content) const;

    // Transform from the object's own coordinates (origin at its top-left corner, or a group's origin)
    // to its parent's coordinates, and on to the stage.
    virtual Transform local_transform() const;
    Transform world_transform() const;
    float world_alpha() const;
    bool world_visible() const;

    // Touch listener: return true when handled; false lets the touch go to the object beneath.
    std::function<bool(TouchEvent const&)> on_touch;
    // Tap listener: a touch that began and ended on the object without moving away.
    std::function<bool(TapEvent const&)> on_tap;

    // What a screen reader is told the object is ("button", "row", "heading", "table", "alertdialog", ...)
    // and its name; an empty name lets a reader take the texts inside. The browser's accessible layer is
    // built from these, through the dump.
    std::string const& accessible_role() const { return m_accessible_role; }
    std::string const& accessible_name() const { return m_accessible_name; }
    void set_accessible(std::string role, std::string name = {}) {
        m_accessible_role = std::move(role), m_accessible_name = std::move(name);
    }
    // For a control that opens and closes something (the menu button): whether that is open now.
    std::optional<bool> accessible_expanded() const { return m_accessible_expanded; }
    void set_accessible_expanded(bool expanded) { m_accessible_expanded = expanded; }

    // Whether the stage point lies on the object (its own rectangle or its touch area, rotation included).
    virtual bool hit_test(Point content_point) const;
    // A touch area of its own, in the object's coordinates, for a control drawn smaller than a finger.
    void set_touch_area(Bounds local) { m_touch_area = local; }
    // The touch area grown about the drawing to size by size at least.
    void set_min_touch_size(float size) { m_touch_area = local_bounds().grown_to(size); }

    // Drawing and the automation dump; implemented by the platform.
    virtual void draw(Renderer& renderer, Transform const& parent_transform, float parent_alpha) = 0;
    virtual void dump(nlohmann::json& node) const;

protected:
    friend class Group;
    virtual void mark_removed();
    // The object's own rectangle in its own coordinates.
    virtual Bounds local_bounds() const { return {0, 0, width(), height()}; }
    // Bounds of the object in its parent's coordinates.
    Bounds parent_bounds() const;
    // Whether the point lies inside the clips of all the object's groups.
    bool inside_ancestor_clips(Point content_point) const;
    // Whether touches can reach the object: shown, or hit-testable.
    bool receives_hits() const;
    // [r, g, b, a] for the dump, rounded like its other numbers.
    static nlohmann::json dump_color(Color color);

    float m_x = 0, m_y = 0;
    float m_anchor_x = 0.5f, m_anchor_y = 0.5f;
    float m_width = 0, m_height = 0;
    float m_x_scale = 1, m_y_scale = 1;
    float m_rotation = 0;
    float m_alpha = 1;
    bool m_visible = true;
    bool m_hit_testable = false;
    bool m_removed = false;
    std::string m_accessible_role;
    std::string m_accessible_name;
    std::optional<bool> m_accessible_expanded;
    Group* m_parent = nullptr;
    std::optional<Bounds> m_touch_area;
};

} // namespace platform
