#include "ui/pull_down.h"

namespace ui {

namespace {
constexpr float pull_distance = 60;
}

PullDown::Step PullDown::on_scroll(platform::ScrollEvent const& event) {
    if (event.phase == "began") {
        m_start = event.y;
        m_armed = false;
        return Step::began;
    }
    if (event.phase == "moved") {
        if (event.y - m_start > pull_distance)
            m_armed = true;
    } else if (event.phase.empty() && event.direction == "down" && event.limit_reached && m_armed) {
        m_armed = false;
        return Step::refresh;
    }
    return Step::none;
}

} // namespace ui
