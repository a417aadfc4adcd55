#pragma once

#include "platform/base/input.h"
#include "platform/draw/group.h"
#include "platform/draw/text.h"
#include "screens/my_numbers/date_entry.h"

#include <functional>
#include <memory>
#include <string>

namespace screens {

// The pad that asks for a past draw's date, drawn over the page: the date typed so far, the keys 0 to 9,
// delete, "Check" and "Cancel". The keyboard types too.
class DatePad {
public:
    DatePad(platform::Group& view, float top);
    ~DatePad();
    DatePad(DatePad const&) = delete;
    DatePad& operator=(DatePad const&) = delete;

    // Digits, Backspace, Enter to check, the back key (Escape) to cancel.
    bool on_key(platform::KeyEvent const& event);
    void close();

    std::string const& message() const { return m_message->text(); }

    // A whole calendar date, YYYY-MM-DD; the pad stays until its owner lets it go.
    std::function<void(std::string const&)> on_check;
    std::function<void()> on_cancel;

private:
    void check();
    // After a key: the entry drawn and told to a reader.
    void changed();
    void draw_entry();

    DateEntry m_entry;
    std::shared_ptr<platform::Group> m_group;
    std::shared_ptr<platform::Text> m_shown;
    std::shared_ptr<platform::Text> m_message;
};

} // namespace screens
