#pragma once

#include "screens/rows/tests/served_data.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rowtest {

// A row fixture whose rows ask a data server that knows only the files a suite serves from its
// SetUpTestSuite.
template <class Rows> class ServedRows : public Rows {
protected:
    static void serve(std::vector<std::pair<std::string, std::string>> const& files) {
        s_data = std::make_unique<ServedData>(files);
    }
    static void TearDownTestSuite() { s_data.reset(); }
    void SetUp() override {
        ASSERT_TRUE(s_data->server().started()) << s_data->server().log();
        Rows::SetUp();
    }
    std::string server() const override { return s_data->server().url(); }

    inline static std::unique_ptr<ServedData> s_data;
};

} // namespace rowtest
