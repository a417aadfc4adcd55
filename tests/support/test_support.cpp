#include "tests/support/test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace testing_support {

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
