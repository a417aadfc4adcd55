#pragma once

#include "data/alert_checks.h"
#include "platform/base/subscription.h"
#include "screens/alerts/alert_banner.h"

#include <memory>
#include <vector>

namespace screens {

// The checks of the games with alerts, when the app starts and every quarter of an hour of the wall
// clock while it runs, and the banner that shows what they found. One for the run.
class AlertWatch {
public:
    static constexpr double check_every_seconds = 15 * 60;
    // How often the wall clock is looked at: a clock moved on, or a machine woken from sleep, is noticed
    // this soon.
    static constexpr double look_every_ms = 30'000;

    AlertWatch();
    ~AlertWatch();
    AlertWatch(AlertWatch const&) = delete;
    AlertWatch& operator=(AlertWatch const&) = delete;

    // Checks now, then on the quarter hours after.
    void start();
    // A check of every game with alerts; a check while one runs is left out.
    void check();
    bool checking() const;
    AlertBanner* banner() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The run's watch, started by the start script; nothing before that.
AlertWatch* alert_watch();
void start_alert_watch();

} // namespace screens
