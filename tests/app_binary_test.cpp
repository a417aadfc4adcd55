#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

using testing_support::read_file;

using testing_support::TempDir;

std::string quoted(std::string const& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

struct Run {
    int status = -1;
    std::string out, err;
};

// Runs the app binary with the arguments; env is put before the command (e.g. "env -u DISPLAY").
Run run_app(TempDir const& dir, std::vector<std::string> const& args, std::string const& env = {}) {
    std::string command = env + " " + quoted((testing_support::build_dir() / "tarnwick").string());
    for (auto const& arg : args)
        command += " " + quoted(arg);
    auto out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

std::filesystem::path write_script(TempDir const& dir, std::string const& text) {
    auto file = dir.path() / "script.txt";
    std::ofstream(file) << text;
    return file;
}

TEST(AppBinary, HeadlessScriptTapsDragsPressesKeysDumpsAndTakesAScreenshot) {
    TempDir dir;
    auto dump = dir.path() / "out" / "dump.json";
    auto shot = dir.path() / "out" / "screen.png";
    auto script = write_script(dir, "# a run\n"
                                    "wait 100\n"
                                    "tap 160 300\n"
                                    "drag 160 400 160 200 250\n"
                                    "key back\n"
                                    "key s\n"
                                    "event applicationResume\n"
                                    "clock 3600\n"
                                    "settle\n"
                                    "dump " +
                                        dump.string() +
                                        "\n"
                                        "screenshot " +
                                        shot.string() + "\n");
    auto run = run_app(dir, {"--headless", "--data", (dir.path() / "data").string(), "--clock", "1451606400",
                             "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    auto json = nlohmann::json::parse(read_file(dump), nullptr, false);
    ASSERT_TRUE(json.is_object());
    for (auto key : {"scenes", "content", "clock", "context", "native", "ads", "transfers", "log", "stage"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["content"]["width"], 320);
    EXPECT_EQ(json["content"]["height"], 568);
    EXPECT_GE(json["clock"]["epoch"].get<double>(), 1451606400 + 3600);
    EXPECT_LT(json["clock"]["epoch"].get<double>(), 1451606400 + 3610);

    auto png = read_file(shot);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    for (auto sub : {"documents", "caches", "pictures"})
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data" / sub)) << sub;
}

// Without libcurl a first start from an https server goes as without a connection: the alert, one line on
// why nothing downloads.
TEST(AppBinary, WithoutLibcurlAFirstStartOverHttpsFailsAsWithoutAConnection) {
    TempDir dir;
    auto dump = dir.path() / "dump.json";
    auto script = write_script(dir, "settle\ndump " + dump.string() + "\n");
    auto run = run_app(
        dir,
        {"--headless", "--package", (testing_support::build_dir() / "packages" / "state").string(), "--data",
         (dir.path() / "data").string(), "--server", "https://127.0.0.1:9", "--script", script.string()},
        "env TARNWICK_LIBCURL=" + quoted((dir.path() / "libcurl.so.4").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    auto json = nlohmann::json::parse(read_file(dump), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["native"]["alerts"], nlohmann::json::parse(R"([{"title": "Tarnwick", "buttons": ["OK"],
                                                                   "message": "Feed temporarily unavaialble."}])"));
    ASSERT_FALSE(json["transfers"].empty());
    for (auto const& transfer : json["transfers"])
        EXPECT_EQ(transfer["status"], "failed") << transfer;
    std::istringstream lines(run.err);
    int about_libcurl = 0;
    for (std::string line; std::getline(lines, line);)
        about_libcurl += line.find("libcurl") != std::string::npos;
    EXPECT_EQ(about_libcurl, 1) << run.err;
}

TEST(AppBinary, ALineThatCannotBeCarriedOutEndsTheRunWithThree) {
    TempDir dir;
    auto script = write_script(dir, "wait 10\ntap-text No Such Text\nwait 10\n");
    auto run =
        run_app(dir, {"--headless", "--data", (dir.path() / "data").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(script.string() + ":2: tap-text No Such Text"), std::string::npos) << run.err;
}

TEST(AppBinary, AClockBeyondTheYear9999EndsTheRunWithThree) {
    TempDir dir;
    auto script = write_script(dir, "wait 10\nclock 1e308\nwait 10\n");
    auto run =
        run_app(dir, {"--headless", "--data", (dir.path() / "data").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(script.string() + ":2: clock 1e308"), std::string::npos) << run.err;
}

TEST(AppBinary, CommandLineMistakesExitWithTwo) {
    TempDir dir;
    for (auto args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--size", "big"}, {"--script"}, {"--clock", "9.3e18"}}) {
        auto run = run_app(dir, args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_NE(run.err.find(args.front()), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(AppBinary, Help) {
    TempDir dir;
    auto run = run_app(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    for (auto option : {"--package", "--data", "--size", "--scale", "--platform", "--server", "--headless",
                        "--script", "--clock", "--monkey", "--seed"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(AppBinary, WithoutADisplaySuggestsHeadless) {
    TempDir dir;
    auto run = run_app(dir, {"--data", (dir.path() / "data").string()},
                       "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

} // namespace
