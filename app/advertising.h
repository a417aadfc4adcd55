#pragma once

namespace app {

// Banner and interstitial set-up, run once at start.
void setup_advertising();

} // namespace app
