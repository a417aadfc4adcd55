#include "platform/engine/alert_permission.h"

namespace platform {

// The desktop shows its alerts as a banner of its own while it runs: there is nothing to ask.
void request_alert_permission(std::function<void(AlertPermission)> on_answer) {
    if (on_answer)
        on_answer(AlertPermission::while_running);
}

} // namespace platform
