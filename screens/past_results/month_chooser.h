#pragma once

#include "platform/draw/group.h"
#include "platform/draw/text.h"

#include <functional>
#include <memory>

namespace screens {

// The pad that picks a month to go to, drawn over the page: the year between two arrows that step it
// within first_year..last_year, the twelve months, and "Cancel".
class MonthChooser {
public:
    MonthChooser(platform::Group& view, float top, int first_year, int last_year, int shown_year);
    ~MonthChooser();
    MonthChooser(MonthChooser const&) = delete;
    MonthChooser& operator=(MonthChooser const&) = delete;

    int year() const { return m_year; }

    // year, month 1-12.
    std::function<void(int, int)> on_choose;
    std::function<void()> on_cancel;

private:
    void step(int years);

    int m_first_year = 0, m_last_year = 0, m_year = 0;
    std::shared_ptr<platform::Group> m_group;
    std::shared_ptr<platform::Text> m_shown;
};

} // namespace screens
