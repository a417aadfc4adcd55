/*
 * Checks ui::fileExists and ui::print_r against a running engine. The fixture starts that engine
 * before each test from a package holding one build setting. The print tests note the log's size
 * as a mark, print, and compare only what was added after it.
 */
#include "app/print.h"
#include "app/tests/app_fixture.h"
#include "ui/file_exists.h"
#include "ui/print_r.h"

namespace {

class EngineHelpers : public apptest::AppFixture {
protected:
    void SetUp() override {
        start_engine(make_package(apptest::build_settings("State", "Iowa"), std::nullopt));
    }
    // The lines printed since the mark.
    std::vector<std::string> lines_since(std::size_t mark) {
        // Copies the tail, so later printing leaves the result unchanged; a mark equal to the
        // log's size gives an empty vector.
        auto const& log = engine().log();
        return {log.begin() + std::ptrdiff_t(mark), log.end()};
    }
};

TEST_F(EngineHelpers, FileExistsLooksInTheResourceDirectoryUnlessTold) {
    write_file(caches() / "only-cached.rss", "x");
    EXPECT_FALSE(ui::fileExists("only-cached.rss"));
    EXPECT_TRUE(ui::fileExists("only-cached.rss", platform::Directory::caches));
    EXPECT_FALSE(ui::fileExists("only-cached.rss", platform::Directory::documents));
    EXPECT_TRUE(ui::fileExists("build-settings.json"));
    EXPECT_FALSE(ui::fileExists("missing.rss", platform::Directory::caches));
    // Stepping up out of the resource directory must not reach the cached file.
    EXPECT_FALSE(ui::fileExists("../caches/only-cached.rss"));
}

TEST_F(EngineHelpers, FileExistsWithoutANameIsAProgrammingError) {
    // The call runs in a child process, so the test goes on after it dies; the second argument is
    // matched against its error output.
    EXPECT_DEATH(ui::fileExists(""), "fileName is missing");
    EXPECT_DEATH(ui::fileExists("", platform::Directory::caches, "fileName does not exist"),
                 "fileName does not exist");
}

TEST_F(EngineHelpers, PrintRListsTablesWithTheirIdentity) {
    auto mark = engine().log().size();
    ui::print_r(
        nlohmann::json::parse(R"({"name": "Ohio", "games": [{"id": 101}], "jackpot": 1.5, "on": true})"));
    auto lines = lines_since(mark);
    ASSERT_EQ(lines.size(), 11u);
    // The identity ends each head line, before " {".
    auto identity = [](std::string const& line) {
        // For "  [games] => table: 0xab {", start is 13 and the length 26 - 2 - 13 = 11, giving
        // "table: 0xab".
        auto start = line.find("table: 0x");
        return start == std::string::npos || line.size() < start + 2
                   ? std::string()
                   : line.substr(start, line.size() - 2 - start);
    };
    auto top = identity(lines[0]), games = identity(lines[2]);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(games.empty());
    EXPECT_NE(games, top);
    // Indents grow with the key's width: "  [games] => " is 13 wide, so its brace closes at 13 and
    // its entries start at 15; "[1] => " adds 7, giving 22 and 24. Keys come sorted, and array
    // indexes count from 1.
    auto spaces = [](int n) { return std::string(std::size_t(n), ' '); };
    // A nested head names the table being listed, not the nested one.
    std::vector<std::string> expected{top + " {",
                                      "  [games] => " + top + " {",
                                      spaces(15) + "[1] => " + games + " {",
                                      spaces(24) + "[id] => 101",
                                      spaces(22) + "}",
                                      spaces(13) + "}",
                                      "  [jackpot] => 1.5",
                                      "  [name] => \"Ohio\"",
                                      "  [on] => true",
                                      "}",
                                      ""};
    EXPECT_EQ(lines, expected);

    mark = engine().log().size();
    // A bare string is printed without the quotes it gets inside a table.
    ui::print_r("abc");
    EXPECT_EQ(lines_since(mark), (std::vector<std::string>{"  abc", ""}));
}

TEST_F(EngineHelpers, PrintRGoesThroughThePrintGate) {
    app::install_print_gate(false);
    auto mark = engine().log().size();
    ui::print_r(nlohmann::json::array({1, 2}));
    EXPECT_TRUE(lines_since(mark).empty());
}

} // namespace
