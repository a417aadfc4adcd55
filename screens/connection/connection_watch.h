#pragma once

#include "platform/base/subscription.h"
#include "screens/connection/offline_banner.h"

#include <memory>

namespace screens {

// Whether the server answers, as the transfers tell: the offline banner shows from a transfer that got
// no answer and goes with the first one that got any, an error status included (the server is there).
// One for the run.
class ConnectionWatch {
public:
    ConnectionWatch();
    ~ConnectionWatch();
    ConnectionWatch(ConnectionWatch const&) = delete;
    ConnectionWatch& operator=(ConnectionWatch const&) = delete;

    OfflineBanner* banner() const { return m_banner.get(); }

private:
    void show();
    void hide();
    // At the foot of the page, above the ad banner (which may come and go), clear of the alerts' strip at
    // the top and of the page's own controls there.
    void place();
    // Asks again for what the page shows, as the app's return to the front does.
    static void retry();

    std::unique_ptr<OfflineBanner> m_banner;
    platform::Subscription m_placing;
};

// The run's watch, started by the start script; nothing before that.
ConnectionWatch* connection_watch();
void start_connection_watch();

} // namespace screens
