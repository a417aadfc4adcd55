#pragma once

#include "data/ticket_rule.h"
#include "platform/base/input.h"
#include "platform/draw/group.h"
#include "platform/draw/text.h"
#include "screens/my_numbers/ticket_entry.h"

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace screens {

// The pad that adds a line, drawn over the page: what to enter, the numbers typed so far as balls, one
// line saying which rule the line breaks, the keys 0 to 9, "Next", delete, "Quick Pick", the line's draws,
// its play and option where the game has them, "Save" and "Cancel". The keyboard types too.
class EntryPad {
public:
    // latest_draw: the date of the game's latest draw, that a new line is for unless the player picks the
    // next draw or every draw.
    EntryPad(platform::Group& view, float top, data::TicketRule rule,
             std::optional<std::string> latest_draw = std::nullopt);
    ~EntryPad();
    EntryPad(EntryPad const&) = delete;
    EntryPad& operator=(EntryPad const&) = delete;

    // Digits, space or Tab for the next number, Backspace, Enter to save, the back key (Escape) to cancel.
    bool on_key(platform::KeyEvent const& event);

    // Takes the pad from the screen.
    void close();

    TicketEntry const& entry() const { return m_entry; }
    std::string const& message() const { return m_message->text(); }

    // A line that fits the rule; the pad stays until its owner lets it go.
    std::function<void(data::TicketLine const&)> on_save;
    std::function<void()> on_cancel;

private:
    std::shared_ptr<platform::Text> add_key(std::string const& label, float x, float y, float width,
                                            std::function<void()> action, float font_size = 18);
    void save();
    // After a key: the entry drawn and told to a reader.
    void changed();
    void draw_entry();
    std::string draws_label() const;

    TicketEntry m_entry;
    std::optional<std::string> m_latest_draw;
    std::mt19937 m_random{std::random_device{}()};
    std::shared_ptr<platform::Text> m_draws_key;
    std::shared_ptr<platform::Text> m_play_key;
    std::shared_ptr<platform::Text> m_option_key;
    std::shared_ptr<platform::Group> m_group;
    std::shared_ptr<platform::Group> m_balls;
    std::shared_ptr<platform::Text> m_message;
    float m_balls_y = 0;
};

} // namespace screens
