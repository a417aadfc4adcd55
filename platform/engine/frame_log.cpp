#include "platform/engine/frame_log.h"

#include "platform/base/startup_moments.h"

#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <time.h>

namespace platform {

namespace {

long long clock_ns(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

FrameLog::FrameLog() {
    if (char const* file = std::getenv("TARNWICK_FRAME_LOG"); file && *file)
        m_file = file;
}

FrameLog::~FrameLog() {
    if (m_file.empty())
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ofstream out(m_file, std::ios::app);
    out << "peak_rss_kb " << usage.ru_maxrss << '\n';
    for (auto const& frame : m_frames)
        out << "frame " << frame.cpu_us << ' ' << frame.wall_us << ' ' << frame.pending << '\n';
}

void FrameLog::begin() {
    if (m_frames.empty())
        log_startup_moment("first_frame");
    m_cpu_start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    m_wall_start = clock_ns(CLOCK_MONOTONIC);
}

void FrameLog::end(bool presented, int pending) {
    m_frames.push_back({(clock_ns(CLOCK_THREAD_CPUTIME_ID) - m_cpu_start) / 1000,
                        (clock_ns(CLOCK_MONOTONIC) - m_wall_start) / 1000, pending});
    if (presented && !m_presented) {
        m_presented = true;
        std::ofstream(m_file, std::ios::app) << "first_present_ns " << clock_ns(CLOCK_REALTIME) << '\n';
    }
}

void FrameLog::rows_presented() {
    if (m_rows_presented)
        return;
    m_rows_presented = true;
    std::ofstream(m_file, std::ios::app) << "first_rows_present_ns " << clock_ns(CLOCK_REALTIME) << '\n';
}

} // namespace platform
