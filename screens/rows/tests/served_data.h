#pragma once

#include "tests/support/server_process.h"

#include <string>
#include <utility>
#include <vector>

namespace rowtest {

// The sample data server over a data folder that holds only the given files (paths relative to it) and
// an empty catalogue.
class ServedData {
public:
    explicit ServedData(std::vector<std::pair<std::string, std::string>> const& files);

    testing_support::ServerProcess const& server() const { return *m_server; }

private:
    testing_support::TempDir m_data;
    std::unique_ptr<testing_support::ServerProcess> m_server;
};

} // namespace rowtest
