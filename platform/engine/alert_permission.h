#pragma once

#include <functional>

namespace platform {

enum class AlertPermission {
    // Alerts reach the player with the app closed.
    granted,
    // Shown in the app while it runs, as on the desktop.
    while_running,
    // Notifications allowed, but the system never wakes the app to check: they come on visits only.
    no_background,
    // The player or the system refused notifications.
    denied,
    // The system has no notifications at all.
    unsupported,
};

// Asks the system whether the app may tell the player of news; ask only as the player turns an alert on,
// since a system may refuse for good a request the player did not expect. on_answer runs on the event
// thread, later or at once.
void request_alert_permission(std::function<void(AlertPermission)> on_answer);

} // namespace platform
