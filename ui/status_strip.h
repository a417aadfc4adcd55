#pragma once

#include "platform/draw/group.h"
#include "platform/widgets/button.h"

#include <memory>
#include <string>

namespace ui {

// A dark strip across the content with a white message on the left and one amber action at the right, as
// the offline banner and the undo bar show; it takes the touches that land on it.
struct StatusStrip {
    float top = 0, height = 0;
    float margin = 10; // of the message and the action from the sides
    std::string message;
    float message_width = 0; // 0: one line
    std::string action_id, action_label;
    float action_height = platform::Button::min_touch_size;
};

// Draws the strip into the group and returns its action, for the caller's on_event.
std::shared_ptr<platform::Button> add_status_strip(platform::Group& group, StatusStrip const& strip);

} // namespace ui
