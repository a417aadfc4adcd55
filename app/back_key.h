#pragma once

#include <string>

namespace app {

// What is open over the shown page, the topmost: "alert", "pad" (My Numbers' entry pads), "menu"; empty for
// nothing.
std::string opened_over_page();

// The back key (Escape on the desktop, Back in the browser) as it is let go: closes what is open over the
// page first (an alert as its last button would, a pad, the menu, the payouts overlay), else goes back
// one page. False where there is
// nothing to close nor to go back to, so that a browser leaves the site.
bool go_back();

} // namespace app
