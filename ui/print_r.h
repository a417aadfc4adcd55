#pragma once

#include <nlohmann/json.hpp>

namespace ui {

// Writes a decoded value as indented lines through the app's print.
void print_r(nlohmann::json const& value);

} // namespace ui
