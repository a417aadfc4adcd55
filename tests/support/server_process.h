#pragma once

#include "tests/support/test_support.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// build/tarnwick-server started with the given arguments on 127.0.0.1 and a free port; stopped when the
// object goes. Its request log (stderr) is kept in a file that log() reads.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments);
    // Another program that prints the same listening line first, such as scripts/serve-nginx.
    ServerProcess(std::filesystem::path const& program, std::vector<std::string> arguments);
    ~ServerProcess();
    ServerProcess(ServerProcess const&) = delete;
    ServerProcess& operator=(ServerProcess const&) = delete;

    // True once the server has printed its listening line.
    bool started() const { return !m_url.empty(); }
    // "http://127.0.0.1:PORT"; empty when the server did not start.
    std::string const& url() const { return m_url; }
    std::string log() const;
    void stop();

private:
    TempDir m_folder;
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_url;
};

} // namespace testing_support
