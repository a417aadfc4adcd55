#pragma once

#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rowtest {

// A row fixture whose rows ask a data server of their own test, whose answers the test changes as it goes:
// a file served, or taken away so that its request fails.
template <class Rows> class ChangingRows : public Rows {
protected:
    void SetUp() override {
        testing_support::write_file(m_data.path() / "states.json", "[]");
        m_server = std::make_unique<testing_support::ServerProcess>(
            std::vector<std::string>{"--data", m_data.path().string()});
        ASSERT_TRUE(m_server->started()) << m_server->log();
        Rows::SetUp();
    }
    std::string server() const override { return m_server->url(); }

    void serve(std::string const& path, std::string const& content) {
        testing_support::write_file(m_data.path() / path, content);
    }
    void withdraw(std::string const& path) { std::filesystem::remove(m_data.path() / path); }

private:
    testing_support::TempDir m_data;
    std::unique_ptr<testing_support::ServerProcess> m_server;
};

} // namespace rowtest
