#include "platform/engine/status_bar.h"

#include "platform/draw/display.h"

#include <cmath>
#include <ctime>

namespace platform {

StatusBar::StatusBar(Group& layer, float content_width, bool drawn) : m_layer(layer), m_drawn(drawn) {
    // The phone's own status bar says the time; a reader skips the strip that stands for it.
    m_layer.set_accessible("presentation");
    m_strip = new_rect(&m_layer, content_width / 2, strip_height / 2, content_width, strip_height);
    m_clock = new_text(&m_layer, {.text = "", .font = native_system_font_bold, .font_size = 12},
                       content_width / 2, strip_height / 2);
    m_clock->set_fill_color(white());
    set_mode(m_mode);
}

void StatusBar::set_mode(StatusBarMode mode) {
    m_mode = mode;
    m_layer.set_visible(m_drawn && mode != StatusBarMode::hidden);
    m_strip->set_fill(mode == StatusBarMode::translucent ? black(0.35f) : grey(0.08f));
}

void StatusBar::update(double now_seconds) {
    auto minute = static_cast<long long>(std::floor(now_seconds / 60));
    if (minute == m_shown_minute)
        return;
    m_shown_minute = minute;
    std::time_t time = static_cast<std::time_t>(minute * 60);
    std::tm local{};
    localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%I:%M %p", &local);
    m_clock->set_text(text[0] == '0' ? text + 1 : text);
}

} // namespace platform
