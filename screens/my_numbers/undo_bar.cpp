#include "screens/my_numbers/undo_bar.h"

#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/widgets/ads.h"
#include "screens/connection/connection_watch.h"
#include "ui/status_strip.h"

#include <algorithm>

namespace screens {

UndoBar::UndoBar(platform::Group& view, std::string const& message) {
    auto& engine = platform::Engine::get();
    // Above the ad banner, which covers the page's foot, and above the offline banner where it shows.
    float bottom = engine.content_height() - engine.ads().banner_cover();
    if (auto* watch = connection_watch(); watch && watch->banner())
        bottom = std::min(bottom, watch->banner()->top());
    float top = bottom - height;
    m_group = platform::new_group(&view);
    m_group->set_accessible("status", message);
    auto button = ui::add_status_strip(*m_group, {.top = top,
                                                  .height = height,
                                                  .margin = 15,
                                                  .message = message,
                                                  .action_id = "undo",
                                                  .action_label = "Undo",
                                                  .action_height = height});
    button->on_event = [this, raw = button.get()](platform::ButtonEvent const& event) {
        if (event.phase != "ended" || !raw->takes({event.x, event.y}))
            return;
        auto undo = on_undo;
        hide();
        if (undo)
            undo();
    };
    m_timer = engine.timers().after(shown_ms, [this] { hide(); });
}

platform::Bounds UndoBar::bounds() const {
    return m_group ? m_group->content_bounds() : platform::Bounds{};
}

UndoBar::~UndoBar() {
    hide();
}

void UndoBar::hide() {
    m_timer.cancel();
    if (auto group = std::exchange(m_group, nullptr))
        group->remove_self();
}

} // namespace screens
