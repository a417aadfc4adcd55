#include "ui/status_strip.h"

#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"

namespace ui {

namespace {
constexpr float action_width = 80;
}

std::shared_ptr<platform::Button> add_status_strip(platform::Group& group, StatusStrip const& strip) {
    float width = platform::Engine::get().content_width();
    float middle = strip.top + strip.height / 2;
    auto band = platform::new_rect(&group, width / 2, middle, width, strip.height);
    band->set_fill(platform::grey(0.2f));
    // None of its touches falls through to the page beneath.
    band->on_tap = [](platform::TapEvent const&) { return true; };
    auto text = platform::new_text(
        &group, {.text = strip.message, .font_size = 14, .width = strip.message_width}, strip.margin, middle);
    text->set_anchor(0, 0.5f);
    text->set_fill_color(platform::white());

    platform::ButtonOptions options;
    options.id = strip.action_id;
    options.label = strip.action_label;
    options.font = platform::native_system_font_bold;
    options.font_size = 16;
    options.width = action_width;
    options.height = strip.action_height;
    options.label_color = {platform::Color{1, 0.85f, 0.4f}, platform::Color{1, 0.85f, 0.4f, 0.5f}};
    auto button = std::make_shared<platform::Button>(std::move(options));
    button->set_position(width - strip.margin - action_width / 2, middle);
    group.insert(button);
    return button;
}

} // namespace ui
