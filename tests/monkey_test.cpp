#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

using testing_support::build_dir;
using testing_support::read_file;
using testing_support::ServerProcess;
using testing_support::TempDir;

struct Edition {
    char const* package;
    std::vector<std::string> faults;
};

void PrintTo(Edition const& edition, std::ostream* out) {
    *out << edition.package;
}

class MonkeyRun : public testing::TestWithParam<Edition> {};

// Random events over both editions, one of them with failing and dropped transfers, under the build's
// sanitizers: nothing crashes, something always shows, every JSON file decodes.
TEST_P(MonkeyRun, ThousandEventsPassEveryCheck) {
    auto const& edition = GetParam();
    std::vector<std::string> arguments = {"--data", (build_dir() / "sample-data").string()};
    arguments.insert(arguments.end(), edition.faults.begin(), edition.faults.end());
    ServerProcess server(arguments);
    ASSERT_TRUE(server.started());
    TempDir dir;
    auto out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / edition.package).string() + " --data " +
                          (dir.path() / "data").string() + " --server " + server.url() +
                          " --clock 1797846060 --monkey 1000 --seed 16 >" + out.string() + " 2>" +
                          err.string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << read_file(err);
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(err);
    EXPECT_NE(read_file(out).find("monkey: 1000 events of seed 16 passed"), std::string::npos);
}

// A cached catalogue that does not decode (the data server cannot be reached, so it stays) ends the run
// at its first event with the event's number and the seed.
TEST(MonkeyViolation, EndsTheRunNamingTheEventAndTheSeed) {
    TempDir dir;
    testing_support::write_file(dir.path() / "data" / "caches" / "states.rss", "<html>");
    auto err = dir.path() / "err.txt";
    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / "all").string() + " --data " +
                          (dir.path() / "data").string() +
                          " --server http://127.0.0.1:9 --monkey 50 --seed 7 >/dev/null 2>" + err.string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_NE(read_file(err).find("monkey: event 1 of seed 7 ("), std::string::npos) << read_file(err);
    EXPECT_NE(read_file(err).find("\"states.rss\" does not decode"), std::string::npos) << read_file(err);
}

INSTANTIATE_TEST_SUITE_P(Editions, MonkeyRun,
                         testing::Values(Edition{"state", {}},
                                         Edition{"all",
                                                 {"--fail", "getJackpot|payouts", "--drop", "gamepage"}}),
                         [](auto const& info) { return std::string(info.param.package); });

} // namespace
