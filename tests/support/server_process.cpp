#include "tests/support/server_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

constexpr auto start_timeout = std::chrono::seconds(20);
constexpr auto stop_timeout = std::chrono::seconds(10);

std::vector<std::string> on_a_free_loopback_port(std::vector<std::string> arguments) {
    for (char const* option : {"--host", "127.0.0.1", "--port", "0"})
        arguments.push_back(option);
    return arguments;
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> arguments)
    : ServerProcess(build_dir() / "tarnwick-server", on_a_free_loopback_port(std::move(arguments))) {}

ServerProcess::ServerProcess(std::filesystem::path const& path, std::vector<std::string> arguments) {
    std::string program = path.string();
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    std::string log_path = (m_folder.path() / "server.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_stdout = out[0];
    if (spawned != 0) {
        m_pid = -1;
        return;
    }

    // The first line is "listening on http://HOST:PORT".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + start_timeout;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd ready{m_stdout, POLLIN, 0};
        int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return;
        char buffer[256];
        ssize_t got = ::read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            return;
        line.append(buffer, std::size_t(got));
    }
    line.resize(line.find('\n'));
    std::string const prefix = "listening on ";
    if (line.rfind(prefix, 0) == 0)
        m_url = line.substr(prefix.size());
}

ServerProcess::~ServerProcess() {
    stop();
}

std::string ServerProcess::log() const {
    std::ifstream in(m_folder.path() / "server.log", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void ServerProcess::stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + stop_timeout;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
    m_url.clear();
}

} // namespace testing_support
