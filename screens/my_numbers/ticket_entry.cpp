#include "screens/my_numbers/ticket_entry.h"

namespace screens {

namespace {
// Numbers go up to 99.
constexpr std::size_t max_typed_digits = 2;
} // namespace

void TicketEntry::type_digit(int digit) {
    if (digit < 0 || digit > 9 || m_numbers.size() >= most())
        return;
    if (m_rule.kind == data::TicketKind::digits) {
        m_numbers.push_back(digit);
        return;
    }
    if (m_typing.size() < max_typed_digits)
        m_typing += char('0' + digit);
}

void TicketEntry::next() {
    if (m_typing.empty())
        return;
    m_numbers.push_back(std::stoi(m_typing));
    m_typing.clear();
}

void TicketEntry::erase() {
    if (!m_typing.empty())
        m_typing.pop_back();
    else if (!m_numbers.empty())
        m_numbers.pop_back();
}

std::vector<std::string> TicketEntry::shown() const {
    std::vector<std::string> texts;
    for (int number : m_numbers)
        texts.push_back(std::to_string(number));
    if (!m_typing.empty())
        texts.push_back(m_typing);
    return texts;
}

data::TicketLine TicketEntry::line() const {
    auto all = m_numbers;
    if (!m_typing.empty())
        all.push_back(std::stoi(m_typing));
    data::TicketLine line;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (is_bonus(i))
            line.bonus = all[i];
        else
            line.numbers.push_back(all[i]);
    }
    return line;
}

} // namespace screens
