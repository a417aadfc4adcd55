#include "platform/engine/alert_link.h"

namespace platform {

// The desktop's alerts are its own banner, tapped inside the app: nothing outside asks.
void on_alert_link(std::function<void(std::string const&)>) {}

} // namespace platform
