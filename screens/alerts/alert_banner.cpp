#include "screens/alerts/alert_banner.h"

#include "app/context.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"

namespace screens {

namespace {

constexpr float strip_height = 56;
constexpr float close_size = 24;

} // namespace

AlertBanner::AlertBanner(std::vector<data::Alert> alerts) : m_alerts(std::move(alerts)) {
    auto& engine = platform::Engine::get();
    auto const& context = app::myapp();
    float width = engine.content_width();
    float top = engine.status_bar_height();
    m_strip = platform::new_group(&engine.stage());
    m_strip->set_y(top);

    std::string shown = m_alerts.front().text;
    if (m_alerts.size() > 1)
        shown += " (+" + std::to_string(m_alerts.size() - 1) + " more)";
    auto back = platform::new_rect(m_strip.get(), width / 2, strip_height / 2, width, strip_height);
    back->set_fill(context.firstColor);
    back->set_hit_testable(true);
    back->set_accessible("button", shown);
    back->on_tap = [this](platform::TapEvent const&) {
        // The handler may end this banner: what it needs is copied first.
        auto open = on_open;
        auto first = m_alerts.front();
        if (open)
            open(first);
        return true;
    };
    auto text = platform::new_text(
        m_strip.get(),
        {.text = shown, .font = context.fontBold, .font_size = 14, .width = width - 30 - close_size}, 10,
        strip_height / 2);
    text->set_anchor(0, 0.5f);
    text->set_fill_color(platform::white());

    auto close = platform::new_image(m_strip.get(), "images/close.png", width - 8 - close_size / 2,
                                     strip_height / 2, close_size, close_size);
    close->set_accessible("button", "Dismiss");
    close->on_tap = [this](platform::TapEvent const&) {
        auto closed = on_close;
        if (closed)
            closed();
        return true;
    };
}

AlertBanner::~AlertBanner() {
    m_strip->remove_self();
}

} // namespace screens
