#include "tests/support/test_support.h"

#include <random>
#include <system_error>

namespace testing_support {

std::filesystem::path build_dir() { return TARNWICK_BUILD_DIR; }
std::filesystem::path source_dir() { return TARNWICK_SOURCE_DIR; }

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("tarnwick-test-" + std::to_string(random()));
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
