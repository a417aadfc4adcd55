#include "tests/support/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

namespace testing_support {

void set_file_time(std::filesystem::path const& path, std::time_t when) {
    auto second = std::chrono::sys_seconds(std::chrono::seconds(when));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(second));
}

std::filesystem::path build_dir() {
    return TARNWICK_BUILD_DIR;
}
std::filesystem::path source_dir() {
    return TARNWICK_SOURCE_DIR;
}

std::filesystem::path made(std::filesystem::path path) {
    std::filesystem::create_directories(path);
    return path;
}

void write_file(std::filesystem::path const& path, std::string const& content) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(std::filesystem::path const& folder) {
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<platform::Bounds> find_text(nlohmann::json const& stage, std::string const& text) {
    std::optional<platform::Bounds> found;
    auto look = [&](auto const& self, nlohmann::json const& node) -> void {
        if (!node.is_object() || !node.value("visible", true) || node.value("alpha", 1.0) <= 0)
            return;
        if (node.value("type", "") == "text" && node.value("text", "") == text) {
            auto const& b = node["bounds"];
            found = platform::Bounds{b[0], b[1], b[2], b[3]};
        }
        if (node.contains("children"))
            for (auto const& child : node["children"])
                self(self, child);
    };
    look(look, stage);
    return found;
}

bool shows(nlohmann::json const& stage, std::function<bool(nlohmann::json const&)> const& match) {
    auto look = [&](auto const& self, nlohmann::json const& node) -> bool {
        if (!node.is_object() || !node.value("visible", true))
            return false;
        if (match(node))
            return true;
        if (node.contains("children"))
            for (auto const& child : node["children"])
                if (self(self, child))
                    return true;
        return false;
    };
    return look(look, stage);
}

bool shows_text_beginning(nlohmann::json const& stage, std::string const& start) {
    return shows(stage, [&](nlohmann::json const& node) {
        return node.contains("text") && node["text"].is_string() &&
               node["text"].get<std::string>().starts_with(start);
    });
}

std::vector<nlohmann::json> run_script(std::string const& server_url, std::filesystem::path const& data,
                                       std::filesystem::path const& work,
                                       std::vector<std::string> const& lines) {
    static int runs = 0;
    auto name = "run" + std::to_string(++runs);
    auto dump = [&](std::size_t i) { return (work / (name + "-" + std::to_string(i) + ".json")).string(); };
    auto script = work / (name + ".txt");
    auto out = work / (name + "-out.txt");
    std::size_t dumps = 0;
    {
        std::ofstream text(script);
        for (auto const& line : lines)
            text << (line == "dump" ? "dump " + dump(dumps++) : line) << "\n";
    }
    std::string command = (build_dir() / "tarnwick").string() + " --headless --package " +
                          (build_dir() / "packages" / "state").string() + " --data " + data.string() +
                          " --server " + server_url + " --script " + script.string() + " > " + out.string() +
                          " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(out);
    std::vector<nlohmann::json> result;
    for (std::size_t i = 0; i < dumps; ++i)
        result.push_back(nlohmann::json::parse(read_file(dump(i)), nullptr, false));
    return result;
}

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        auto candidate =
            std::filesystem::temp_directory_path() / ("tarnwick-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

} // namespace testing_support
