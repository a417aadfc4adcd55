#pragma once

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// A port on loopback where nothing listens: every transfer fails at once.
inline constexpr char unreachable_server[] = "http://127.0.0.1:9";

// Build settings of a small single-state edition whose default state is `state`.
nlohmann::json build_settings(std::string const& appType, std::string const& state);

// A headless engine over a package and data folders of its own; the app's context goes with it.
class AppFixture : public testing::Test {
protected:
    void TearDown() override;

    // Writes a package folder; no catalogue file when catalogue is nothing.
    std::filesystem::path make_package(nlohmann::json const& settings, std::optional<std::string> catalogue);
    platform::Engine& start_engine(std::filesystem::path const& package,
                                   std::string const& platform_name = "Android",
                                   std::string const& server = unreachable_server);
    platform::Engine& engine() { return *m_engine; }

    // Frames until no transfer is pending and no transition runs (at most a few seconds of real time).
    void settle();
    // Frames for ms of virtual time.
    void run_for(double ms);

    std::filesystem::path documents() const { return m_temp.path() / "documents"; }
    std::filesystem::path caches() const { return m_temp.path() / "caches"; }
    std::filesystem::path pictures() const { return m_temp.path() / "pictures"; }
    void write_file(std::filesystem::path const& path, std::string const& content);
    std::optional<nlohmann::json> saved_settings() const;

    std::vector<platform::TransferRecord> const& transfers();
    // The urls of the transfers, in start order.
    std::vector<std::string> transfer_urls();
    // The target file names of the transfers, in start order (requests: empty).
    std::vector<std::string> transfer_files();

    testing_support::TempDir m_temp;
    std::unique_ptr<platform::Engine> m_engine;
};

// An engine over a small edition with no server, for the stores of the documents folder.
class DocumentStoreFixture : public AppFixture {
protected:
    void SetUp() override;
    // The named file of the documents folder, byte for byte; nothing where there is none.
    std::optional<std::string> file(char const* name) const;
};

} // namespace apptest
