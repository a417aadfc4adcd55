#include "server/archive.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

fs::path fixtures() {
    return testing_support::source_dir() / "server" / "tests" / "fixtures" / "import";
}

// The portal stood in for by a loopback server of the fixture files.
class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_portal.Get("/files/(.*)", [](httplib::Request const& request, httplib::Response& response) {
            auto file = fixtures() / request.matches[1].str();
            if (!fs::is_regular_file(file)) {
                response.status = 404;
                return;
            }
            response.set_content(read_file(file), "text/csv");
        });
        m_port = m_portal.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_portal.listen_after_bind(); });
    }

    void TearDown() override {
        m_portal.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int refresh(std::vector<std::string> const& names) {
        std::string config;
        for (auto const& name : names)
            config += name + " http://127.0.0.1:" + std::to_string(m_port) + "/files/" + name + "\n";
        write_file(m_folder.path() / "sources.conf", "# the test's portal\n" + config);
        std::string command =
            "TARNWICK_SERVER_BINARY='" + (testing_support::build_dir() / "tarnwick-server").string() + "' '" +
            (testing_support::source_dir() / "scripts" / "refresh-results").string() + "' --config '" +
            (m_folder.path() / "sources.conf").string() + "' --data '" + m_data.string() + "' --rules '" +
            (fixtures() / "rules").string() + "' --today 2026-12-20 >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::size_t draws() const {
        server::Archive archive(m_data / "archive.sqlite");
        std::size_t count = 0;
        for (auto const& game : archive.games())
            archive.each_draw(game.game_id, [&](server::ArchivedDraw const&) { ++count; });
        return count;
    }

    httplib::Server m_portal;
    int m_port = 0;
    std::thread m_thread;
    TempDir m_folder;
    fs::path m_data = m_folder.path() / "data";
};

TEST_F(RefreshTest, DownloadsTheConfiguredFilesImportsThemAndPublishes) {
    EXPECT_EQ(refresh({"powerball.csv", "cash4life.csv"}), 2); // cash4life.csv holds a bad row
    EXPECT_EQ(draws(), 6u);
    EXPECT_TRUE(fs::exists(m_data / "site" / "feeds" / "NYC4L.json"));
    // The app of this build, beside the server, draws the browser editions' first screens into the tree.
    EXPECT_TRUE(fs::exists(m_data / "site" / "first-paint" / "state" / "390x844@3.webp"));
    EXPECT_TRUE(fs::exists(m_data / "site" / "first-paint" / "all" / "390x844.json"));
}

TEST_F(RefreshTest, AFailedDownloadImportsNothing) {
    ASSERT_EQ(refresh({"powerball.csv"}), 0);
    EXPECT_EQ(refresh({"cash4life.csv", "missing.csv"}), 1);
    EXPECT_EQ(draws(), 4u);
}

} // namespace
