#include "app/saved_answers.h"
#include "app/tests/app_fixture.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class SavedAnswers : public apptest::AppFixture {
protected:
    app::MyApp& start() {
        if (m_package.empty())
            m_package = make_package(apptest::build_settings("State", "Ohio"), std::nullopt);
        app::drop_myapp();
        m_engine.reset();
        start_engine(m_package);
        return app::myapp();
    }
    std::filesystem::path m_package;
};

// The answers of one run are there at the next start over the same data folder.
TEST_F(SavedAnswers, TheLastAnswersOfARunShowInTheNext) {
    start();
    app::keep_jackpot_answer("101", "12000000");
    app::keep_jackpot_answer("101", "15000000");
    app::keep_location_answer("101/2016-03-05", "Won in Albany");
    auto& again = start();
    EXPECT_EQ(again.jackpotAnswers.find("101"), "15000000");
    EXPECT_EQ(again.locationAnswers.find("101/2016-03-05"), "Won in Albany");
    EXPECT_EQ(again.jackpotAnswers.find("101/2016-03-05"), std::nullopt);
}

// A saved file that does not hold answers is none, and the next answer replaces it with one that does.
TEST_F(SavedAnswers, AFileThatDoesNotDecodeIsIgnoredAndReplaced) {
    for (std::string garbage :
         {std::string(), std::string("{\"answers\": "), std::string("[[\"101\", \"5\"]]"),
          std::string("{\"answers\": 5}"), std::string("\xff\xfe\0{", 4)}) {
        SCOPED_TRACE(garbage);
        write_file(documents() / app::jackpot_answers_file, garbage);
        auto& context = start();
        EXPECT_EQ(context.jackpotAnswers.bytes(), 0u);
        app::keep_jackpot_answer("101", "7000000");
        EXPECT_EQ(start().jackpotAnswers.find("101"), "7000000");
    }
}

} // namespace
