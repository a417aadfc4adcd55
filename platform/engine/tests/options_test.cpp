#include "platform/engine/options.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    OptionsTest() {
        defaults.binary_dir = "/opt/tarnwick";
        defaults.data_home = "/home/u/.local/share";
        defaults.cache_home = "/home/u/.cache";
        std::ofstream(script) << "wait 10\n";
        std::filesystem::create_directories(package);
    }

    std::optional<AppOptions> parse(std::vector<std::string> const& args) {
        error.clear();
        return parse_options(args, defaults, error);
    }

    testing_support::TempDir dir;
    std::filesystem::path script = dir.path() / "s.txt";
    std::filesystem::path package = dir.path() / "packages" / "all";
    OptionDefaults defaults;
    std::string error;
};

TEST_F(OptionsTest, Defaults) {
    auto options = parse({});
    ASSERT_TRUE(options) << error;
    auto const& e = options->engine;
    EXPECT_EQ(e.package_dir, "/opt/tarnwick/packages/state");
    EXPECT_EQ(e.documents_dir, "/home/u/.local/share/tarnwick/state/documents");
    EXPECT_EQ(e.pictures_dir, "/home/u/.local/share/tarnwick/state/pictures");
    EXPECT_EQ(e.caches_dir, "/home/u/.cache/tarnwick/state/caches");
    EXPECT_FLOAT_EQ(e.content_width, 320);
    EXPECT_FLOAT_EQ(e.content_height, 568);
    EXPECT_FLOAT_EQ(e.scale, 2);
    EXPECT_EQ(e.platform_name, "Android");
    EXPECT_EQ(e.server_override, "");
    EXPECT_FALSE(e.headless);
    EXPECT_FALSE(e.virtual_clock);
    EXPECT_FALSE(e.clock_epoch);
    EXPECT_TRUE(options->script.empty());
    EXPECT_FALSE(options->help);
}

TEST_F(OptionsTest, EachOption) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(AppOptions const&)> check;
    };
    std::vector<Case> const cases = {
        {{"--size", "375x667"},
         [](auto const& o) {
             EXPECT_FLOAT_EQ(o.engine.content_width, 375);
             EXPECT_FLOAT_EQ(o.engine.content_height, 667);
         }},
        {{"--size=400x700"}, [](auto const& o) { EXPECT_FLOAT_EQ(o.engine.content_width, 400); }},
        {{"--scale", "3"}, [](auto const& o) { EXPECT_FLOAT_EQ(o.engine.scale, 3); }},
        {{"--scale", "1.5"}, [](auto const& o) { EXPECT_FLOAT_EQ(o.engine.scale, 1.5f); }},
        {{"--platform", "ios"}, [](auto const& o) { EXPECT_EQ(o.engine.platform_name, "iPhone OS"); }},
        {{"--platform", "android"}, [](auto const& o) { EXPECT_EQ(o.engine.platform_name, "Android"); }},
        {{"--server", "http://127.0.0.1:8080"},
         [](auto const& o) { EXPECT_EQ(o.engine.server_override, "http://127.0.0.1:8080"); }},
        {{"--headless"}, [](auto const& o) { EXPECT_TRUE(o.engine.headless); }},
        {{"--browser-host"},
         [](auto const& o) {
             EXPECT_TRUE(o.engine.system_status_bar);
             EXPECT_FALSE(o.engine.app_store);
         }},
        {{"--clock", "1451606400"}, [](auto const& o) { EXPECT_EQ(o.engine.clock_epoch, 1451606400.0); }},
        {{"--clock", "0"}, [](auto const& o) { EXPECT_EQ(o.engine.clock_epoch, 0.0); }},
        // The last second of 9999.
        {{"--clock", "253402300799"}, [](auto const& o) { EXPECT_EQ(o.engine.clock_epoch, 253402300799.0); }},
        {{"--help"}, [](auto const& o) { EXPECT_TRUE(o.help); }},
        {{"--data", "/tmp/d"},
         [](auto const& o) {
             EXPECT_EQ(o.engine.documents_dir, "/tmp/d/documents");
             EXPECT_EQ(o.engine.caches_dir, "/tmp/d/caches");
             EXPECT_EQ(o.engine.pictures_dir, "/tmp/d/pictures");
         }},
        {{"--script", script.string()},
         [this](auto const& o) {
             EXPECT_EQ(o.script, script);
             EXPECT_TRUE(o.engine.virtual_clock);
         }},
        {{"--monkey", "2000", "--seed", "18446744073709551615"},
         [](auto const& o) {
             EXPECT_EQ(o.monkey, 2000);
             EXPECT_EQ(o.seed, 18446744073709551615u);
             EXPECT_TRUE(o.engine.virtual_clock);
         }},
        {{"--monkey", "1"}, [](auto const& o) { EXPECT_FALSE(o.seed); }},
        // The edition's data folders follow the package's folder name.
        {{"--package", package.string() + "/"},
         [this](auto const& o) {
             EXPECT_EQ(o.engine.package_dir, package);
             EXPECT_EQ(o.engine.documents_dir, "/home/u/.local/share/tarnwick/all/documents");
             EXPECT_EQ(o.engine.caches_dir, "/home/u/.cache/tarnwick/all/caches");
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto options = parse(c.args);
        ASSERT_TRUE(options) << error;
        c.check(*options);
    }
}

TEST_F(OptionsTest, MistakesNameTheOptionOrValue) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    std::vector<Case> const cases = {
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"extra"}, "unknown option: extra"},
        {{"--size"}, "missing value for --size"},
        {{"--size", "320"}, "bad value for --size: 320"},
        {{"--size", "0x568"}, "bad value for --size: 0x568"},
        {{"--size", "axb"}, "bad value for --size: axb"},
        {{"--scale", "0"}, "bad value for --scale: 0"},
        {{"--scale", "two"}, "bad value for --scale: two"},
        {{"--platform", "windows"}, "bad value for --platform: windows"},
        {{"--server", "127.0.0.1"}, "bad value for --server: 127.0.0.1"},
        {{"--clock", "-1"}, "bad value for --clock: -1"},
        {{"--clock", "noon"}, "bad value for --clock: noon"},
        {{"--clock", "253402300800"}, "bad value for --clock: 253402300800"},
        {{"--clock", "9.3e18"}, "bad value for --clock: 9.3e18"},
        {{"--script", "/no/such/script"}, "bad value for --script: /no/such/script"},
        {{"--package", "/no/such/package"}, "bad value for --package: /no/such/package"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--monkey", "0"}, "bad value for --monkey: 0"},
        {{"--monkey", "1e3"}, "bad value for --monkey: 1e3"},
        {{"--monkey", "10", "--seed", "-1"}, "bad value for --seed: -1"},
        {{"--seed", "7"}, "--seed needs --monkey"},
        {{"--monkey", "10", "--script", script.string()}, "--monkey and --script exclude each other"},
    };
    for (auto const& c : cases) {
        EXPECT_FALSE(parse(c.args)) << c.args.front();
        EXPECT_EQ(error, c.error);
    }
}

TEST(OptionDefaults, FollowTheEnvironment) {
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    auto defaults = OptionDefaults::from_environment("/ignored/tarnwick");
    EXPECT_EQ(defaults.data_home, "/xdg/data");
    EXPECT_EQ(defaults.cache_home, "/xdg/cache");
    EXPECT_FALSE(defaults.binary_dir.empty());
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/home/someone", 1);
    defaults = OptionDefaults::from_environment(nullptr);
    EXPECT_EQ(defaults.data_home, "/home/someone/.local/share");
    EXPECT_EQ(defaults.cache_home, "/home/someone/.cache");
}

} // namespace
