#include "screens/my_numbers/undo_bar.h"

#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/widgets/ads.h"
#include "platform/widgets/button.h"
#include "screens/connection/connection_watch.h"

#include <algorithm>

namespace screens {

UndoBar::UndoBar(platform::Group& view, std::string const& message) {
    auto& engine = platform::Engine::get();
    // Above the ad banner, which covers the page's foot, and above the offline banner where it shows.
    float bottom = engine.content_height() - engine.ads().banner_cover();
    if (auto* watch = connection_watch(); watch && watch->banner())
        bottom = std::min(bottom, watch->banner()->top());
    float width = engine.content_width(), top = bottom - height;
    m_group = platform::new_group(&view);
    m_group->set_accessible("status", message);
    auto band = platform::new_rect(m_group.get(), width / 2, top + height / 2, width, height);
    band->set_fill(platform::grey(0.2f));
    // The band takes its touches: none falls through to the rows beneath.
    band->on_tap = [](platform::TapEvent const&) { return true; };
    auto text = platform::new_text(m_group.get(), {.text = message, .font_size = 14}, 15, top + height / 2);
    text->set_anchor(0, 0.5f);
    text->set_fill_color(platform::white());

    platform::ButtonOptions options;
    options.id = "undo";
    options.label = "Undo";
    options.font = platform::native_system_font_bold;
    options.font_size = 16;
    options.width = 80;
    options.height = height;
    options.label_color = {platform::Color{1, 0.85f, 0.4f}, platform::Color{1, 0.85f, 0.4f, 0.5f}};
    auto button = std::make_shared<platform::Button>(std::move(options));
    button->set_position(width - 15 - 40, top + height / 2);
    button->on_event = [this, raw = button.get()](platform::ButtonEvent const& event) {
        if (event.phase != "ended" || !raw->takes({event.x, event.y}))
            return;
        auto undo = on_undo;
        hide();
        if (undo)
            undo();
    };
    m_group->insert(button);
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
