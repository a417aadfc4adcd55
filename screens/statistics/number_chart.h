#pragma once

#include "data/number_statistics.h"
#include "platform/draw/group.h"

#include <string>

namespace screens {

inline constexpr float number_chart_height = 150;

// A bar chart of one drum's tallies into the group, its top at y, width wide: a bar per number, the
// most drawn in the state's first colour and the least drawn in red, every tenth number named under
// its bar, and under the chart a line naming the most and the least drawn. Returns the y below it all.
float draw_number_chart(platform::Group& group, data::DrumTallies const& drum, std::string const& title,
                        float y, float width);

// Both charts and then the same numbers as a table of texts, one a number ("12: drawn 25 times, last 3
// draws ago"), for a screen reader as much as for the eye. Returns the y below it all.
float draw_statistics(platform::Group& group, data::NumberStatistics const& statistics,
                      std::string const& bonus_name, float y, float width);

// "Most drawn: 12, 33 (25 times)"; "Least drawn: ..." for least.
std::string ends_text(data::DrumTallies const& drum, bool least);

} // namespace screens
