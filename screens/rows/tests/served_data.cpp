#include "screens/rows/tests/served_data.h"

namespace rowtest {

ServedData::ServedData(std::vector<std::pair<std::string, std::string>> const& files) {
    testing_support::write_file(m_data.path() / "states.json", "[]");
    for (auto const& [path, content] : files)
        testing_support::write_file(m_data.path() / path, content);
    m_server = std::make_unique<testing_support::ServerProcess>(
        std::vector<std::string>{"--data", m_data.path().string()});
}

} // namespace rowtest
