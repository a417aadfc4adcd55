#pragma once

#include "platform/draw/group.h"
#include "platform/widgets/scroller.h"
#include "platform/widgets/spinner.h"

#include <memory>

namespace ui {

// What the gap a pull opens above a list shows: an arrow while the list is pulled, which turns into the
// turning wheel once the pull is far enough to refresh. It lies beneath the list, so it shows only in the
// gap.
class PullIndicator {
public:
    // centre_y: the middle of the gap a full pull opens, under the list's top.
    PullIndicator(platform::Group& parent, float centre_x, float centre_y);

    // A scroll event of the list, and whether its pull is far enough by now. Nothing shows but while a
    // finger holds the list.
    void follow(platform::ScrollEvent const& event, bool armed);

    bool shows_arrow() const { return m_arrow->is_visible(); }
    bool shows_spinner() const { return m_spinner->is_visible(); }

private:
    std::shared_ptr<platform::Group> m_arrow;
    std::shared_ptr<platform::Spinner> m_spinner;
};

} // namespace ui
