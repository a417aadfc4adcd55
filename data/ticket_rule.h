#pragma once

#include "data/draw_record.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace data {

inline constexpr std::size_t max_ticket_lines = 10;
inline constexpr char checking_not_available[] = "Checking is not available for this game.";

// A saved line: its numbers in the order entered, and the bonus number where the game has one.
struct TicketLine {
    std::vector<int> numbers;
    std::optional<int> bonus = std::nullopt;
    bool operator==(TicketLine const&) const = default;
};

enum class TicketKind {
    none,    // cards, text lines, keno: nothing to check
    numbers, // different numbers from 1 to 99, maybe a bonus
    digits,  // three or four digits in order, repeats allowed
};

// What a line of a game must be, read from the game's latest draw.
struct TicketRule {
    TicketKind kind = TicketKind::none;
    std::size_t count = 0; // main numbers or digits
    bool bonus = false;
    // What the draws call their bonus: "Powerball", "Bonus".
    std::string bonus_name;
};

// Games with more main numbers than this are keno, whose player picks fewer than are drawn.
inline constexpr std::size_t max_ticket_numbers = 12;

TicketRule ticket_rule(DrawRecord const& latest);

// Why a line breaks the rule, in one line for the entry pad; nothing for a line that fits.
std::optional<std::string> line_problem(TicketRule const& rule, TicketLine const& line);

// The draw's numbers as a ticket is held against them; nothing when its items are no numbers.
struct DrawnNumbers {
    std::vector<int> main;
    std::optional<int> bonus = std::nullopt;
};
std::optional<DrawnNumbers> drawn_numbers(DrawRecord const& draw);

} // namespace data
