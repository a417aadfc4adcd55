#pragma once

#include "platform/draw/group.h"
#include "platform/draw/text.h"
#include "platform/widgets/theme.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;
class Rect;
class Button;

struct ButtonEvent {
    std::string phase; // "began", "moved", "ended", "cancelled"
    Button* target = nullptr;
    float x = 0, y = 0;
};

struct LabelColor {
    Color default_ = theme().label_color;
    Color over = theme().label_over_color;
};

// An image button when default_file is given, else a text button.
struct ButtonOptions {
    std::string id;
    float width = 0, height = 0; // 0: 40 by 40 for an image button, 100 by 32 for a text button
    // Image button: the images of the package, under base_dir when one is given.
    std::string default_file, over_file, base_dir;
    // Text button.
    std::string label;
    std::string font = native_system_font;
    float font_size = 14;
    LabelColor label_color;
    // The label's place in the button's box: against its left edge, centred, or against its right edge.
    TextAlign align = TextAlign::center;
};

// A push button, centred on its position. It shows its pressed image or label colour while the finger that
// pressed it is on it, and reports every phase of that touch.
class Button : public Group {
public:
    explicit Button(ButtonOptions options);

    std::string const& id() const { return m_options.id; }
    std::string const& label() const { return m_options.label; }
    bool is_pressed() const { return m_pressed; }
    // Whether a stage point is on the button's touch area: its drawing, grown to a finger's size.
    bool takes(Point content_point) const;
    // A touch area other than the grown drawing, in the button's coordinates (its centre at 0, 0).
    void set_touch_area(Bounds area);

    // The least width and height a touch area has (content units).
    static constexpr float min_touch_size = 44;

    float width() const override { return m_width; }
    float height() const override { return m_height; }

    std::function<void(ButtonEvent const&)> on_event;

protected:
    Bounds local_bounds() const override { return {-m_width / 2, -m_height / 2, m_width / 2, m_height / 2}; }

private:
    bool handle_touch(TouchEvent const& event);
    void set_pressed(bool pressed);

    ButtonOptions m_options;
    float m_width = 0, m_height = 0;
    std::shared_ptr<Rect> m_hit_area;
    std::shared_ptr<Image> m_default_image, m_over_image;
    std::shared_ptr<Text> m_label;
    bool m_pressed = false;
    bool m_touched = false;
    int m_touch_id = 0;
};

} // namespace platform
