#pragma once

#include <string>
#include <vector>

namespace platform {

// For ./scripts/bench: with TARNWICK_FRAME_LOG=FILE the engine appends the moment of the first presented
// frame to FILE as it happens, then that of the first presented frame that shows a list's rows, and at
// exit one line per frame and the peak resident memory.
class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    FrameLog(FrameLog const&) = delete;
    FrameLog& operator=(FrameLog const&) = delete;

    bool active() const { return !m_file.empty(); }
    void begin();
    void end(bool presented, int pending);
    // Whether the frame's moment of showing rows is still to be logged.
    bool awaits_rows() const { return !m_rows_presented; }
    // Called after end() for a presented frame that drew rows.
    void rows_presented();

private:
    struct Frame {
        long long cpu_us = 0, wall_us = 0;
        int pending = 0;
    };
    std::string m_file;
    std::vector<Frame> m_frames;
    long long m_cpu_start = 0, m_wall_start = 0;
    bool m_presented = false;
    bool m_rows_presented = false;
};

} // namespace platform
