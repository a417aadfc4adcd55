/*
 * Turns the outcome of each HTTP transfer into the coming and going of the offline banner. The
 * constructor hooks the engine's HTTP client; a transfer without an answer builds the banner and
 * an answered one drops it. While the banner stands, a per-frame call keeps it in place, and its
 * retry sets two reload flags in the app's context instead of sending anything itself.
 */
#include "screens/connection/connection_watch.h"

#include "app/context.h"
#include "platform/base/timers.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/widgets/ads.h"

namespace screens {

ConnectionWatch::ConnectionWatch() {
    platform::Engine::get().http().on_transfer_end = [this](platform::TransferRecord const& record) {
        using Failure = platform::TransferRecord::Failure;
        // A transfer that was not sent tells nothing about the server, so it leaves the banner as
        // it is.
        if (record.failure == Failure::no_answer)
            show();
        else if (record.failure != Failure::not_sent)
            hide();
    };
}

// The run's engine outlives it: the watch that replaces it (tests start runs one after another) takes the
// hook over first.
ConnectionWatch::~ConnectionWatch() = default;

void ConnectionWatch::show() {
    if (m_banner)
        return;
    m_banner = std::make_unique<OfflineBanner>();
    m_banner->on_retry = retry;
    place();
    m_placing = platform::Engine::get().timers().every_frame([this] { place(); });
    platform::Engine::get().announce(OfflineBanner::message);
}

void ConnectionWatch::hide() {
    // The per-frame call ends first: place() uses the banner without a null check.
    m_placing.cancel();
    m_banner.reset();
}

void ConnectionWatch::place() {
    auto& engine = platform::Engine::get();
    m_banner->place_at(engine.content_height() - engine.ads().banner_cover() - OfflineBanner::height);
}

void ConnectionWatch::retry() {
    auto& context = app::myapp();
    context.reloadTrue = true;
    context.reloadTrueStates = true;
}

namespace {
std::unique_ptr<ConnectionWatch>& the_watch() {
    static std::unique_ptr<ConnectionWatch> watch;
    return watch;
}
} // namespace

ConnectionWatch* connection_watch() {
    return the_watch().get();
}

void start_connection_watch() {
    the_watch() = std::make_unique<ConnectionWatch>();
}

} // namespace screens
