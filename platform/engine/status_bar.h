#pragma once

#include "platform/engine/engine.h"

#include <memory>
#include <string>

namespace platform {

class Group;
class Rect;
class Text;

// The phone's status strip over the top of the content: a dark band with the time of day. Translucent,
// it lets the content show through; hidden, or not drawn at all where the phone's own status bar shows,
// it takes no height.
class StatusBar {
public:
    static constexpr float strip_height = 20;

    StatusBar(Group& layer, float content_width, bool drawn = true);

    void set_mode(StatusBarMode mode);
    StatusBarMode mode() const { return m_mode; }
    float height() const { return !m_drawn || m_mode == StatusBarMode::hidden ? 0 : strip_height; }
    // Shows the local time of the wall clock.
    void update(double now_seconds);

private:
    Group& m_layer;
    bool m_drawn = true;
    StatusBarMode m_mode = StatusBarMode::default_;
    std::shared_ptr<Rect> m_strip;
    std::shared_ptr<Text> m_clock;
    long long m_shown_minute = -1;
};

} // namespace platform
