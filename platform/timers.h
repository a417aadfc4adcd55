#pragma once

#include "platform/subscription.h"

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

// One-shot timers and per-frame listeners, all run on the event thread from the engine's frame.
class Timers {
public:
    // Runs fn once, delay_ms after now, unless the subscription has gone.
    [[nodiscard]] Subscription after(double delay_ms, std::function<void()> fn);
    // Runs fn every frame until the subscription goes.
    [[nodiscard]] Subscription every_frame(std::function<void()> fn);

    void step(double now_ms);   // due timers
    void run_frame_listeners(); // frame listeners, in the order they were added
    bool has_pending_timers() const { return !m_timers.empty(); }

private:
    struct Timer {
        double due_ms;
        std::function<void()> fn;
    };
    std::map<std::uint64_t, Timer> m_timers;
    std::map<std::uint64_t, std::function<void()>> m_frame_listeners;
    std::uint64_t m_next_id = 1;
    double m_now_ms = 0;
};

} // namespace platform
