#include "app/context.h"
#include "app/tests/app_fixture.h"

#include <algorithm>

namespace {

using nlohmann::json;

std::string game(std::string const& id, std::string const& name) {
    return R"({"@attributes": {"game_id": ")" + id + R"(", "game_name": ")" + name + R"("}})";
}

std::string state(std::string const& name, std::string const& id, std::string const& games) {
    return R"({"@attributes": {"stateprov_name": ")" + name + R"(", "stateprov_id": ")" + id +
           R"("}, "game": [)" + games + "]}";
}

// Two entries trim to "Iowa"; the later one carries three games.
std::string const packaged_catalogue =
    "[" + state("Ohio", "OH", game("OH1", "Pick 3")) + "," + state("Iowa", "IA", game("IA1", "Old")) + "," +
    state("  Iowa\\t", "IA2",
          game("IA2", "Pick 4") + "," + game("101", "Powerball") + "," + game("IA3", "Cash")) +
    "," + state("Washington D.C.", "DC", "") + "]";

std::string url(std::string const& tail) {
    return std::string(apptest::unreachable_server) + tail;
}

class Context : public apptest::AppFixture {
protected:
    app::MyApp& start(std::string const& appType, std::string const& defaultState,
                      std::string const& platform_name = "Android") {
        start_engine(make_package(apptest::build_settings(appType, defaultState), packaged_catalogue),
                     platform_name);
        return app::myapp();
    }
    void save(json const& settings) {
        std::filesystem::create_directories(documents());
        write_file(documents() / "settings.json", settings.dump());
    }
    int log_lines_with(std::string const& text) {
        auto const& log = engine().log();
        return int(std::count_if(log.begin(), log.end(), [&](std::string const& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

TEST_F(Context, FirstStartOfTheSingleStateEditionRecordsTheLastTrimmedMatch) {
    auto& context = start("State", " Iowa");
    EXPECT_EQ(&app::myapp(), &context);

    EXPECT_EQ(saved_settings(), json::parse(R"({"stateName": "  Iowa\t", "stateID": "IA2", "stateNum": 3,
        "menuInfo": [{"gameId": "IA2", "gamename": "Pick 4"}, {"gameId": "101", "gamename": "Powerball"},
                     {"gameId": "IA3", "gamename": "Cash"}]})"));
    EXPECT_EQ(transfer_urls(), (std::vector<std::string>{url("/lottery/xmltojson.php"),
                                                         url("/lottery/gamepage.php?gameId=IA2"),
                                                         url("/lottery/gamepage.php?gameId=101"),
                                                         url("/lottery/gamepage.php?gameId=IA3")}));
    ASSERT_EQ(transfers().size(), 4u);
    EXPECT_EQ(transfers()[0].file, "states.rss");
    EXPECT_EQ(transfers()[2].file, "101.rss");
    for (auto const& transfer : transfers())
        EXPECT_EQ(transfer.kind, platform::TransferRecord::Kind::download);

    EXPECT_EQ(context.State, "Iowa");
    EXPECT_EQ(context.appType, "State");
    EXPECT_EQ(context.firstColorName, "orange");
    EXPECT_EQ(context.secondColorName, "lightBlue");
    EXPECT_EQ(context.bannerID, "200-banner-android");
    EXPECT_EQ(context.interstitialID, "200-int-android");
    EXPECT_EQ(context.iOSID, "200");
    EXPECT_TRUE(context.android);
    EXPECT_FALSE(context.ios);
}

TEST_F(Context, StartsWithTheInitialValues) {
    auto& context = start("State", "Iowa");
    EXPECT_EQ(context.adTime, 0);
    EXPECT_EQ(context.adWait, 1200);
    EXPECT_EQ(context.pageLoads, 0);
    EXPECT_TRUE(context.adsOn);
    EXPECT_FALSE(context.testMode);
    EXPECT_FALSE(context.intOut);
    EXPECT_FALSE(context.reloadTrue);
    EXPECT_FALSE(context.reloadTrueStates);
    EXPECT_EQ(context.currentScene, "");

    auto dumped = engine().dump()["context"];
    EXPECT_EQ(dumped["State"], "Iowa");
    EXPECT_EQ(dumped["adWait"], 1200);
    EXPECT_EQ(dumped["pageLoads"], 0);
    EXPECT_EQ(dumped["bannerID"], "200-banner-android");
    EXPECT_EQ(dumped["firstColor"].size(), 3u);
}

TEST_F(Context, AllStatesEditionSavesNothingAndUsesTheDefaultRow) {
    auto& context = start("All", "Iowa");
    EXPECT_EQ(saved_settings(), std::nullopt);
    EXPECT_EQ(transfer_urls(), std::vector<std::string>{url("/lottery/xmltojson.php")});
    EXPECT_EQ(context.State, "Default");
    EXPECT_EQ(context.firstColorName, "blue");
    EXPECT_EQ(context.secondColorName, "darkBlue");
    EXPECT_EQ(context.firstColor, (platform::Color{0, 0.38f, 0.62f}));
    EXPECT_EQ(context.iOSID, "100");
}

TEST_F(Context, NoMatchingStateSavesNothingAndFallsBackToDefaultWithOneLine) {
    auto& context = start("State", "Texas");
    EXPECT_EQ(saved_settings(), std::nullopt);
    EXPECT_EQ(transfers().size(), 1u);
    EXPECT_EQ(context.State, "Texas");
    EXPECT_EQ(context.iOSID, "100");
    EXPECT_EQ(context.firstColorName, "blue");
    EXPECT_EQ(log_lines_with("Texas"), 1);
}

TEST_F(Context, SavedSettingsNameTheStateWhateverThePackage) {
    save({{"stateName", "Washington D.C."}, {"stateID", "DC"}, {"stateNum", 4}, {"menuInfo", json::array()}});
    auto saved = saved_settings();
    auto& context = start("State", "Iowa");
    EXPECT_EQ(context.State, "WashingtonDC");
    EXPECT_EQ(context.firstColorName, "purple");
    EXPECT_EQ(context.secondColorName, "pink");
    EXPECT_EQ(saved_settings(), saved);
    EXPECT_EQ(transfers().size(), 1u);
}

TEST_F(Context, AllStatesEditionIgnoresTheSavedState) {
    save({{"stateName", "Ohio"}, {"stateNum", 1}});
    auto& context = start("All", "Iowa");
    EXPECT_EQ(context.State, "Default");
    EXPECT_EQ(context.firstColorName, "blue");
}

TEST_F(Context, WhiteSecondColourFromTheBuildSettings) {
    save({{"stateName", "Ohio"}, {"stateNum", 1}});
    auto& context = start("State", "Iowa");
    EXPECT_EQ(context.State, "Ohio");
    EXPECT_EQ(context.firstColorName, "white");
    EXPECT_EQ(context.secondColorName, "red");
    EXPECT_EQ(context.secondR, context.firstR);
    EXPECT_DOUBLE_EQ(context.firstR, 0.86);
}

TEST_F(Context, PlatformFlagsChooseTheAdvertisingIds) {
    struct Case {
        char const* platform;
        bool ios;
        char const* banner;
        char const* interstitial;
    };
    Case const cases[] = {{"iPhone OS", true, "200-banner-ios", "200-int-ios"},
                          {"Android", false, "200-banner-android", "200-int-android"},
                          {"WinPhone", false, "200-banner-android", "200-int-android"}};
    for (auto const& c : cases) {
        auto& context = start("State", "Iowa", c.platform);
        EXPECT_EQ(context.ios, c.ios) << c.platform;
        EXPECT_EQ(context.android, !c.ios) << c.platform;
        EXPECT_EQ(context.bannerID, c.banner) << c.platform;
        EXPECT_EQ(context.interstitialID, c.interstitial) << c.platform;
        app::drop_myapp();
        m_engine.reset();
        std::filesystem::remove(documents() / "settings.json");
    }
}

} // namespace
