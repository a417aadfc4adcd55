#include "platform/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace platform {

TemporaryFile::TemporaryFile(std::filesystem::path const& directory) {
    std::string pattern = (directory / ".partial-XXXXXX").string();
    m_fd = ::mkstemp(pattern.data());
    if (m_fd >= 0)
        m_path = pattern;
}

TemporaryFile::~TemporaryFile() {
    discard();
}

bool TemporaryFile::write(std::string_view data) {
    while (m_fd >= 0 && !data.empty()) {
        ssize_t written = ::write(m_fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(std::size_t(written));
    }
    return m_fd >= 0;
}

bool TemporaryFile::commit(std::filesystem::path const& target) {
    if (m_fd < 0)
        return false;
    bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (closed && std::rename(m_path.c_str(), target.c_str()) == 0) {
        m_path.clear();
        return true;
    }
    discard();
    return false;
}

void TemporaryFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

} // namespace platform
