#include "platform/widgets/button.h"

#include "platform/draw/image.h"
#include "platform/draw/rect.h"
#include "platform/widgets/widget_host.h"

namespace platform {

namespace {

std::string asset_path(std::string const& base_dir, std::string const& file) {
    if (base_dir.empty() || file.empty())
        return file;
    return base_dir.back() == '/' ? base_dir + file : base_dir + "/" + file;
}

} // namespace

Button::Button(ButtonOptions options) : m_options(std::move(options)) {
    bool is_image = !m_options.default_file.empty();
    m_width = m_options.width > 0 ? m_options.width : (is_image ? 40 : 100);
    m_height = m_options.height > 0 ? m_options.height : (is_image ? 40 : 32);
    // An image button is named by whoever knows what its picture means.
    set_accessible("button", m_options.label);

    m_hit_area = std::make_shared<Rect>(m_width, m_height);
    m_hit_area->set_visible(false);
    m_hit_area->set_hit_testable(true);
    m_hit_area->set_min_touch_size(min_touch_size);
    m_hit_area->on_touch = [this](TouchEvent const& event) { return handle_touch(event); };
    insert(m_hit_area);

    if (is_image) {
        m_default_image = std::make_shared<Image>(asset_path(m_options.base_dir, m_options.default_file),
                                                  m_width, m_height);
        insert(m_default_image);
        if (!m_options.over_file.empty()) {
            m_over_image = std::make_shared<Image>(asset_path(m_options.base_dir, m_options.over_file),
                                                   m_width, m_height);
            m_over_image->set_visible(false);
            insert(m_over_image);
        }
    } else {
        TextOptions text{m_options.label, m_options.font, m_options.font_size};
        m_label = std::make_shared<Text>(text);
        m_label->set_fill_color(m_options.label_color.default_);
        switch (m_options.align) {
        case TextAlign::left:
            m_label->set_anchor(0, 0.5f);
            m_label->set_position(-m_width / 2, 0);
            break;
        case TextAlign::right:
            m_label->set_anchor(1, 0.5f);
            m_label->set_position(m_width / 2, 0);
            break;
        case TextAlign::center:
            break;
        }
        insert(m_label);
    }
}

void Button::set_pressed(bool pressed) {
    m_pressed = pressed;
    if (m_over_image) {
        m_over_image->set_visible(pressed);
        m_default_image->set_visible(!pressed);
    }
    if (m_label)
        m_label->set_fill_color(pressed ? m_options.label_color.over : m_options.label_color.default_);
}

bool Button::takes(Point content_point) const {
    return m_hit_area->hit_test(content_point);
}

void Button::set_touch_area(Bounds area) {
    // The hit area's own coordinates begin at its top-left corner.
    m_hit_area->set_touch_area({area.left + m_width / 2, area.top + m_height / 2, area.right + m_width / 2,
                                area.bottom + m_height / 2});
}

bool Button::handle_touch(TouchEvent const& event) {
    // The listener may take the button away with its page.
    auto keep = weak_from_this().lock();
    if (event.phase == TouchPhase::began) {
        if (m_touched)
            return true;
        m_touched = true;
        m_touch_id = event.id;
        if (WidgetHost::exists())
            WidgetHost::get().set_focus(m_hit_area.get(), event.id);
        set_pressed(true);
    } else {
        if (!m_touched || event.id != m_touch_id)
            return true;
        if (event.phase == TouchPhase::moved) {
            set_pressed(m_hit_area->hit_test({event.x, event.y}));
        } else {
            m_touched = false;
            if (WidgetHost::exists())
                WidgetHost::get().set_focus(nullptr, event.id);
            set_pressed(false);
        }
    }
    // A copy: the listener may take the button away, listeners and all.
    if (auto listener = on_event)
        listener(ButtonEvent{touch_phase_name(event.phase), this, event.x, event.y});
    return true;
}

} // namespace platform
