#pragma once

namespace ui {

// What every page module does when it loads: page changes with "fade" become cuts, where both pages
// stay fully opaque and the page left is hidden at the end.
void turn_fade_into_cut();

} // namespace ui
