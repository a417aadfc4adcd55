#include "screens/connection/offline_banner.h"

#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"

namespace screens {

OfflineBanner::OfflineBanner() {
    auto& engine = platform::Engine::get();
    float width = engine.content_width();
    m_strip = platform::new_group(&engine.stage());
    m_strip->set_accessible("status", message);
    auto band = platform::new_rect(m_strip.get(), width / 2, height / 2, width, height);
    band->set_fill(platform::grey(0.2f));
    // The strip takes its touches: none falls through to the page beneath.
    band->on_tap = [](platform::TapEvent const&) { return true; };
    auto text = platform::new_text(m_strip.get(), {.text = message, .font_size = 14, .width = width - 110},
                                   10, height / 2);
    text->set_anchor(0, 0.5f);
    text->set_fill_color(platform::white());

    platform::ButtonOptions options;
    options.id = "retry";
    options.label = "Retry";
    options.font = platform::native_system_font_bold;
    options.font_size = 16;
    options.width = 80;
    options.height = platform::Button::min_touch_size;
    options.label_color = {platform::Color{1, 0.85f, 0.4f}, platform::Color{1, 0.85f, 0.4f, 0.5f}};
    auto button = std::make_shared<platform::Button>(std::move(options));
    button->set_position(width - 10 - 40, height / 2);
    button->on_event = [this, raw = button.get()](platform::ButtonEvent const& event) {
        if (event.phase != "ended" || !raw->takes({event.x, event.y}))
            return;
        // The handler may end this banner: it is copied first.
        auto retry = on_retry;
        if (retry)
            retry();
    };
    m_strip->insert(button);
}

OfflineBanner::~OfflineBanner() {
    m_strip->remove_self();
}

void OfflineBanner::place_at(float top) {
    m_strip->set_y(top);
}

float OfflineBanner::top() const {
    return m_strip->y();
}

} // namespace screens
