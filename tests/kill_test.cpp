#include "app/saved_answers.h"
#include "data/alert_checks.h"
#include "data/alerts.h"
#include "data/catalogue.h"
#include "data/settings.h"
#include "data/tickets.h"
#include "platform/net/validators_index.h"
#include "platform/storage/json_store.h"
#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using testing_support::build_dir;
using testing_support::read_file;
using testing_support::ServerProcess;
using testing_support::TempDir;

// The platform's temporary files, renamed over their targets when complete.
constexpr char temporary_prefix[] = ".partial-";

bool is_temporary(std::string const& name) {
    return name.rfind(temporary_prefix, 0) == 0;
}

// The app binary with its output in files of the folder; killed when the object goes.
class AppProcess {
public:
    AppProcess(std::vector<std::string> arguments, std::filesystem::path const& folder) {
        std::string program = (build_dir() / "tarnwick").string();
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AppProcess() { kill(); }
    AppProcess(AppProcess const&) = delete;
    AppProcess& operator=(AppProcess const&) = delete;

    bool started() const { return m_pid > 0; }

    // SIGKILL; the exit status, as waitpid gives it.
    int kill() {
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGKILL);
        return wait();
    }

    int wait() {
        if (m_pid > 0 && ::waitpid(m_pid, &m_status, 0) == m_pid)
            m_pid = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

int kill_count() {
    char const* count = std::getenv("TARNWICK_KILLS");
    return count && std::atoi(count) > 0 ? std::atoi(count) : 20;
}

class KillTest : public testing::Test {
protected:
    void SetUp() override {
        auto data = build_dir() / "sample-data";
        for (auto const& entry : std::filesystem::recursive_directory_iterator(data))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                m_served.insert(read_file(entry.path()));
        auto packaged = nlohmann::json::parse(read_file(build_dir() / "packages" / "all" / "states.rss"));
        m_catalogue = data::parse_catalogue(packaged);
    }

    // Every file the app keeps is whole: a cached document as the server sent it, the settings as
    // recording a state of the catalogue makes them, the saved lines as the entry pad takes them. Temporary
    // files count only when not allowed.
    void expect_whole_files(std::filesystem::path const& data, bool temporaries_allowed) {
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(data / "caches", error)) {
            auto name = entry.path().filename().string();
            if (is_temporary(name)) {
                EXPECT_TRUE(temporaries_allowed) << "left over: caches/" << name;
                continue;
            }
            if (name == platform::ValidatorsIndex::file_name) {
                auto index = platform::parse_json(read_file(entry.path()));
                EXPECT_TRUE(index && index->is_object()) << "caches/" << name << " is not whole";
                continue;
            }
            EXPECT_EQ(m_served.count(read_file(entry.path())), 1u)
                << "caches/" << name << " is not a whole document";
        }
        for (auto const& entry : std::filesystem::directory_iterator(data / "documents", error)) {
            auto name = entry.path().filename().string();
            if (is_temporary(name)) {
                EXPECT_TRUE(temporaries_allowed) << "left over: documents/" << name;
                continue;
            }
            if (name == data::tickets_file) {
                auto tickets = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
                ASSERT_TRUE(tickets.is_object()) << "tickets.json is not a whole document";
                for (auto const& [game, lines] : tickets.items())
                    for (auto const& line : lines)
                        EXPECT_TRUE(data::parse_line(line)) << "tickets.json: " << line.dump();
                continue;
            }
            if (name == data::alerts_file || name == data::alerts_seen_file) {
                auto alerts = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
                EXPECT_TRUE(alerts.is_object()) << name << " is not a whole document";
                continue;
            }
            if (name == app::jackpot_answers_file || name == app::location_answers_file) {
                auto saved = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
                EXPECT_TRUE(saved.is_object() && saved["answers"].is_array()) << name << " is not whole";
                continue;
            }
            ASSERT_EQ(name, data::settings_file);
            auto settings = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
            ASSERT_TRUE(settings.is_object()) << "settings.json is not a whole document";
            auto stateNum =
                settings["stateNum"].is_number_integer() ? settings["stateNum"].get<long long>() : 0;
            auto const* state = data::entry_at(m_catalogue, stateNum);
            ASSERT_NE(state, nullptr) << settings.dump();
            EXPECT_EQ(settings, data::settings_record(*state, stateNum));
        }
    }

    // One round: the app runs with the arguments given and is killed after delay_ms; its files are whole,
    // and a start that runs until nothing is under way leaves no temporary file.
    void kill_and_restart(std::vector<std::string> const& common, std::vector<std::string> const& run,
                          int delay_ms, std::filesystem::path const& folder,
                          std::filesystem::path const& data) {
        {
            auto arguments = common;
            arguments.insert(arguments.end(), run.begin(), run.end());
            AppProcess app(arguments, folder);
            ASSERT_TRUE(app.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            int status = app.kill();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the app ended before the kill: " << read_file(folder / "err.txt");
        }
        expect_whole_files(data, true);

        auto settle = folder / "settle.txt";
        testing_support::write_file(settle, "settle\n");
        auto arguments = common;
        arguments.insert(arguments.end(), {"--script", settle.string()});
        AppProcess restart(arguments, folder);
        ASSERT_TRUE(restart.started());
        int status = restart.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(folder / "err.txt");
        expect_whole_files(data, false);
    }

    std::set<std::string> m_served;
    data::StateCatalogue m_catalogue;
};

// The app is killed at random moments while random events make it download and save settings (a tap on
// the chooser records a state, "Change Location" deletes it); each start after a kill then runs until
// nothing is under way.
TEST_F(KillTest, FilesAreOldOrNewNeverPartialAndTheNextStartLeavesNoTemporaries) {
    ServerProcess server({"--data", (build_dir() / "sample-data").string(), "--latency", "20"});
    ASSERT_TRUE(server.started());
    TempDir dir;
    std::mt19937 random(16);
    int kills = kill_count();
    for (int kill = 1; kill <= kills; ++kill) {
        std::string edition = kill % 2 ? "all" : "state";
        std::vector<std::string> common = {"--headless",
                                           "--package",
                                           (build_dir() / "packages" / edition).string(),
                                           "--data",
                                           (dir.path() / edition).string(),
                                           "--server",
                                           server.url()};
        auto delay = std::uniform_int_distribution<int>(100, 1500)(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " of the " + edition + " edition after " +
                     std::to_string(delay) + " ms");
        kill_and_restart(common, {"--monkey", "1000000", "--seed", std::to_string(kill)}, delay, dir.path(),
                         dir.path() / edition);
        if (HasFailure())
            return;
    }
}

// Killed while a Powerball line is added on the pad and deleted again, over and over, the app leaves
// "tickets.json" absent or as one of the saves made it.
TEST_F(KillTest, SavedLinesAreOldOrNewWhenKilledWhileTheyAreEdited) {
    ServerProcess server({"--data", (build_dir() / "sample-data").string()});
    ASSERT_TRUE(server.started());
    TempDir dir;
    auto data = dir.path() / "data";
    // My Numbers stands below the games and the game's own pages: a drag of the menu brings it up.
    std::string script = "settle\ntap-text Powerball\nsettle\nwait 600\ntap 287 45\nwait 400\n"
                         "drag 270 450 270 250 300\nwait 400\ntap-text My Numbers\nwait 400\nsettle\n";
    for (int round = 0; round < 2000; ++round) {
        script += "tap-text Add Numbers\n";
        for (char const* number : {"2", "40", "41", "47", "66", "26"}) {
            for (char const* digit = number; *digit; ++digit)
                script += std::string("tap-text ") + *digit + "\n";
            script += "tap-text Next\n";
        }
        // The line's delete control ends the first row under the game's name.
        script += "tap-text Save\ntap 298 146\n";
    }
    script += "wait 100000000\n";
    testing_support::write_file(dir.path() / "edit.txt", script);
    std::vector<std::string> common = {
        "--headless", "--package", (build_dir() / "packages" / "state").string(), "--data", data.string(),
        "--server",   server.url()};
    // The pad saves a new line for the game's latest draw.
    auto const line = nlohmann::json::parse(
        R"({"numbers": [2, 40, 41, 47, 66], "bonus": 26, "from": "2026-12-19", "draws": 1})");
    std::mt19937 random(25);
    int kills = std::max(4, kill_count() / 4);
    bool saved = false;
    for (int kill = 1; kill <= kills; ++kill) {
        auto delay = std::uniform_int_distribution<int>(300, 2000)(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " ms");
        // Each round begins without lines, so the one line added is the only one there can be.
        auto file = data / "documents" / data::tickets_file;
        std::filesystem::remove(file);
        kill_and_restart(common, {"--script", (dir.path() / "edit.txt").string()}, delay, dir.path(), data);
        if (HasFailure())
            return;
        if (!std::filesystem::exists(file))
            continue;
        saved = true;
        auto tickets = nlohmann::json::parse(read_file(file), nullptr, false);
        EXPECT_TRUE(tickets == nlohmann::json({{"101", nlohmann::json::array()}}) ||
                    tickets == nlohmann::json({{"101", {line}}}))
            << tickets.dump();
    }
    EXPECT_TRUE(saved) << "no kill came after a save";
}

} // namespace
