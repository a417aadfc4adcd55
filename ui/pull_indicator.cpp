#include "ui/pull_indicator.h"

#include "platform/draw/display.h"
#include "platform/draw/line.h"

namespace ui {

namespace {

constexpr float arrow_length = 24;
constexpr float head = 7;

} // namespace

PullIndicator::PullIndicator(platform::Group& parent, float centre_x, float centre_y) {
    m_arrow = platform::new_group(&parent);
    m_arrow->set_position(centre_x, centre_y);
    auto colour = platform::grey(0.45f);
    // Pointing down, the way the list goes.
    for (auto [from, to] :
         {std::pair{platform::Point{0, -arrow_length / 2}, platform::Point{0, arrow_length / 2}},
          std::pair{platform::Point{-head, arrow_length / 2 - head}, platform::Point{0, arrow_length / 2}},
          std::pair{platform::Point{head, arrow_length / 2 - head}, platform::Point{0, arrow_length / 2}}}) {
        auto line = platform::new_line(m_arrow.get(), from, to);
        line->set_stroke_width(2.5f);
        line->set_stroke_color(colour);
    }
    m_spinner = std::make_shared<platform::Spinner>(colour);
    m_spinner->set_position(centre_x, centre_y);
    m_arrow->set_visible(false);
    m_spinner->hide();
    parent.insert(m_spinner);
}

void PullIndicator::follow(platform::ScrollEvent const& event, bool armed) {
    bool held = event.phase == "began" || event.phase == "moved";
    if (event.phase.empty())
        return;
    m_arrow->set_visible(held && !armed);
    if (held && armed) {
        m_spinner->show();
        m_spinner->start();
    } else {
        m_spinner->stop();
        m_spinner->hide();
    }
}

} // namespace ui
