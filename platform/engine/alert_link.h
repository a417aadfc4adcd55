#pragma once

#include <functional>
#include <string>

namespace platform {

// The system's ask to show the game of an alert the player tapped outside the app (a notification); the
// handler gets the game's id, as the alert named it. Set once for the run.
void on_alert_link(std::function<void(std::string const& gameId)> handler);

} // namespace platform
