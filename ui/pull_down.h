#pragma once

#include "platform/widgets/scroller.h"

namespace ui {

// The pull-down refresh of the pages' lists: armed once the content has moved more than 60 down from where
// the touch began, acted on when the list then reports its top limit while moving down.
class PullDown {
public:
    enum class Step { none, began, refresh };

    Step on_scroll(platform::ScrollEvent const& event);
    // The list has been pulled far enough: letting it go refreshes.
    bool armed() const { return m_armed; }

private:
    float m_start = 0;
    bool m_armed = false;
};

} // namespace ui
