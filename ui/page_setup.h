#pragma once

#include "platform/draw/group.h"

#include <memory>

namespace ui {

// What every page module does when it loads: page changes with "fade" become cuts, where both pages
// stay fully opaque and the page left is hidden at the end.
void turn_fade_into_cut();

// Whether a page's view still stands: completions may arrive after the page has gone.
bool alive(std::weak_ptr<platform::Group> const& view);

// The phone's year now, by the app's clock.
int phone_year();

} // namespace ui
