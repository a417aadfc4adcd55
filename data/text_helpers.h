#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// "$1,000", "$1.5 Million", "-$2,500"; an absent amount gives the bare "0".
std::string formatMoney(std::optional<double> amount);

// Local midnight of the first year-month-day found anywhere in the text (out-of-range days and months
// carry over); nothing when the text holds no such date.
std::optional<std::time_t> datetotime(std::string_view dateText);

// Fields between separators, empty ones kept, except a leading empty field and a trailing one.
std::vector<std::string> split(std::string_view text, char separator);

// A whole text read as a number (blanks around it allowed), as the pages convert amounts; nothing when
// the text holds anything else.
std::optional<double> tonumber(std::string_view text);

} // namespace data
