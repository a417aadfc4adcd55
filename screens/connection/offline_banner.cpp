/*
 * Draws the offline strip as a group on the engine's stage rather than inside a page's view. The
 * constructor builds the strip with its message and button, the owner moves it with place_at, and
 * the destructor takes it off the stage. A touch that ends on the button calls on_retry, if one is
 * set.
 */
#include "screens/connection/offline_banner.h"

#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "ui/status_strip.h"

namespace screens {

OfflineBanner::OfflineBanner() {
    auto& engine = platform::Engine::get();
    float width = engine.content_width();
    m_strip = platform::new_group(&engine.stage());
    m_strip->set_accessible("status", message);
    // The message gets the content width less 110: on content 320 wide, 210 is left for it.
    auto button = ui::add_status_strip(*m_strip, {.height = height,
                                                  .message = message,
                                                  .message_width = width - 110,
                                                  .action_id = "retry",
                                                  .action_label = "Retry"});
    button->on_event = [this, raw = button.get()](platform::ButtonEvent const& event) {
        if (event.phase != "ended" || !raw->takes({event.x, event.y}))
            return;
        // The handler may end this banner: it is copied first.
        auto retry = on_retry;
        if (retry)
            retry();
    };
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
