#pragma once

namespace ui {

// Tells a screen reader how a refresh the user asked for ended: the rows change silently otherwise.
void announce_refresh(bool ok);

} // namespace ui
