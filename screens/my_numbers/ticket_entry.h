#pragma once

#include "data/ticket_rule.h"

#include <string>
#include <vector>

namespace screens {

// A line as the entry pad takes it: digits make up the number being typed, "Next" ends it. A digits
// game's numbers are one digit each and end by themselves; a bonus number follows the main ones.
class TicketEntry {
public:
    explicit TicketEntry(data::TicketRule rule) : m_rule(std::move(rule)) {}

    void type_digit(int digit);
    void next();
    // The last digit typed, or else the last number.
    void erase();

    // The numbers so far as their balls show them, the one being typed last.
    std::vector<std::string> shown() const;
    // Whether the shown number at index is the bonus.
    bool is_bonus(std::size_t index) const { return m_rule.bonus && index == m_rule.count; }
    data::TicketLine line() const;
    data::TicketRule const& rule() const { return m_rule; }

private:
    std::size_t most() const { return m_rule.count + (m_rule.bonus ? 1 : 0); }

    data::TicketRule m_rule;
    std::vector<int> m_numbers;
    std::string m_typing;
};

} // namespace screens
