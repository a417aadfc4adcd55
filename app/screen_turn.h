#pragma once

namespace app {

// The screen took a new shape: the shown page is built again for it, with what it was opened with; an
// overlay over it closes and a menu with it.
void lay_out_again();

} // namespace app
