#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::build_dir;
using testing_support::read_file;
using testing_support::ServerProcess;
using testing_support::TempDir;

fs::path const nginx = "/usr/sbin/nginx";

struct Screens {
    json first_start;
    json refreshed;
};

// The status line shows the time the cached catalogue was written, which differs between two runs.
void forget_download_times(json& node) {
    if (node.contains("text") && node["text"].get<std::string>().rfind("Last Updated ", 0) == 0)
        node["text"] = "Last Updated";
    if (node.contains("children"))
        for (auto& child : node["children"])
            forget_download_times(child);
}

// The headless single-state app's first start against the server, then a refresh of the state page (the
// resume event sets its reload flag); the screen after each.
Screens run_app(ServerProcess const& server) {
    TempDir run;
    auto first = run.path() / "first.json", refreshed = run.path() / "refreshed.json";
    auto script = run.path() / "script.txt";
    testing_support::write_file(script, "settle\ndump " + first.string() +
                                            "\nevent applicationResume\nsettle\ndump " + refreshed.string() +
                                            "\n");
    std::string command = (build_dir() / "tarnwick").string() + " --headless --clock 1797768000 --package " +
                          (build_dir() / "packages" / "state").string() + " --data " +
                          (run.path() / "data").string() + " --server " + server.url() + " --script " +
                          script.string() + " > " + (run.path() / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(run.path() / "out.txt");
    Screens screens{json::parse(read_file(first), nullptr, false),
                    json::parse(read_file(refreshed), nullptr, false)};
    for (auto* dump : {&screens.first_start, &screens.refreshed}) {
        EXPECT_TRUE(dump->is_object());
        if (dump->is_object())
            forget_download_times((*dump)["stage"]);
    }
    return screens;
}

TEST(AppAgainstNginx, FirstStartAndRefreshShowTheSameScreensAsAgainstTheSampleServer) {
    ASSERT_TRUE(fs::exists(nginx)) << nginx << " is missing: scripts/install-deps installs nginx";
    ::setenv("TARNWICK_SERVER_BINARY", (build_dir() / "tarnwick-server").c_str(), 1);
    auto data = (build_dir() / "sample-data").string();
    ServerProcess sample({"--data", data});
    ASSERT_TRUE(sample.started()) << sample.log();
    ServerProcess served(testing_support::source_dir() / "scripts" / "serve-nginx", {data});
    ASSERT_TRUE(served.started()) << served.log();

    Screens expected = run_app(sample), got = run_app(served);
    ASSERT_TRUE(expected.refreshed.is_object() && got.refreshed.is_object());
    EXPECT_EQ(got.first_start["scenes"]["current"], "statePage");
    // As a patch from the sample server's screen to nginx's: empty when they are the same.
    EXPECT_EQ(json::diff(expected.first_start["stage"], got.first_start["stage"]), json::array());
    EXPECT_EQ(json::diff(expected.refreshed["stage"], got.refreshed["stage"]), json::array());
    EXPECT_EQ(got.refreshed["native"]["alerts"], json::array());

    // The same requests in the same order, each with the same outcome; the refresh's among them.
    auto requests = [](json const& dump, std::string const& base) {
        std::vector<std::pair<std::string, std::string>> found;
        for (auto const& transfer : dump["transfers"]) {
            std::string url = transfer["url"];
            EXPECT_EQ(url.rfind(base + "/lottery/", 0), 0u) << url;
            found.emplace_back(url.substr(base.size()), transfer["status"]);
        }
        return found;
    };
    auto sent = requests(got.refreshed, served.url());
    EXPECT_EQ(sent, requests(expected.refreshed, sample.url()));
    EXPECT_GT(sent.size(), got.first_start["transfers"].size());
}

} // namespace
