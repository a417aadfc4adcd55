#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

std::filesystem::path build_dir();
std::filesystem::path source_dir();

// A fresh folder under the system's temporary directory, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::filesystem::path const& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace testing_support
