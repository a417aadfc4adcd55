#include "data/ticket_rule.h"

#include <charconv>

namespace data {

namespace {

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The part that carries the bonus: the bonus ball's, or a "Bonus: n" part.
DrawExtra const* bonus_part(DrawRecord const& draw) {
    if (draw.bonus_ball_game)
        return draw.bonus && !draw.extras.empty() ? &draw.extras.front() : nullptr;
    for (auto const& extra : draw.extras)
        if (trimmed(extra.label) == "Bonus")
            return &extra;
    return nullptr;
}

bool single_digits(std::vector<std::string> const& items) {
    for (auto const& item : items)
        if (item.size() != 1 || item[0] < '0' || item[0] > '9')
            return false;
    return true;
}

} // namespace

TicketRule ticket_rule(DrawRecord const& latest) {
    TicketRule rule;
    auto const& items = latest.items;
    auto drawn = drawn_numbers(latest);
    if (latest.layout != DrawLayout::balls || items.empty() || items.size() > max_ticket_numbers || !drawn)
        return rule;
    rule.count = items.size();
    if ((items.size() == 3 || items.size() == 4) && single_digits(items)) {
        rule.kind = TicketKind::digits;
        return rule;
    }
    rule.kind = TicketKind::numbers;
    auto const* part = bonus_part(latest);
    rule.bonus = part || latest.bonus_ball_game;
    // A bonus ball without a label still needs a name for "Matched 3 + ...".
    if (rule.bonus)
        rule.bonus_name = part && !trimmed(part->label).empty() ? std::string(trimmed(part->label)) : "Bonus";
    return rule;
}

std::optional<std::string> line_problem(TicketRule const& rule, TicketLine const& line) {
    auto const count = std::to_string(rule.count);
    switch (rule.kind) {
    case TicketKind::none:
        return checking_not_available;
    case TicketKind::digits:
        for (int digit : line.numbers)
            if (digit < 0 || digit > 9)
                return "Digits go from 0 to 9.";
        if (line.numbers.size() != rule.count || line.bonus)
            return "Enter " + count + " digits.";
        return std::nullopt;
    case TicketKind::numbers: {
        auto in_range = [](int number) { return number >= 1 && number <= 99; };
        for (std::size_t i = 0; i < line.numbers.size(); ++i) {
            if (!in_range(line.numbers[i]))
                return "Numbers go from 1 to 99.";
            for (std::size_t j = 0; j < i; ++j)
                if (line.numbers[j] == line.numbers[i])
                    return "Each number once.";
        }
        if (line.numbers.size() != rule.count)
            return "Enter " + count + " numbers.";
        if (rule.bonus && !line.bonus)
            return "Enter the bonus number too.";
        if (!rule.bonus && line.bonus)
            return "This game has no bonus number.";
        if (line.bonus && !in_range(*line.bonus))
            return "Numbers go from 1 to 99.";
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<DrawnNumbers> drawn_numbers(DrawRecord const& draw) {
    DrawnNumbers drawn;
    for (auto const& item : draw.items) {
        auto number = whole_number(item);
        if (!number)
            return std::nullopt;
        drawn.main.push_back(*number);
    }
    if (auto const* part = bonus_part(draw))
        drawn.bonus = whole_number(trimmed(part->value));
    return drawn;
}

} // namespace data
