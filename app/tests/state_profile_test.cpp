#include "app/context.h"
#include "app/state_profile.h"

#include <gtest/gtest.h>

namespace {

using app::MyApp;
using app::ProfileRow;

TEST(ProfileKey, DropsDotsAndSpaces) {
    EXPECT_EQ(app::profile_key("Ohio"), "Ohio");
    EXPECT_EQ(app::profile_key("New York"), "NewYork");
    EXPECT_EQ(app::profile_key("Washington D.C."), "WashingtonDC");
    EXPECT_EQ(app::profile_key(" St. Kitts "), "StKitts");
}

TEST(StateProfile, ReadsRowsTolerantly) {
    auto rows = app::read_state_profile(nlohmann::json::parse(R"({
        "Ohio": {"iosID": "123", "firstColor": "red", "secondColor": "white", "bannerAndroid": "ba",
                 "intAndroid": "ia", "bannerIOS": "bi", "intIOS": "ii"},
        "Broken": 5,
        "Partial": {"firstColor": 7, "secondColor": "blue"}
    })"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["Ohio"].intIOS, "ii");
    EXPECT_EQ(rows["Partial"].firstColor, "");
    EXPECT_EQ(rows["Partial"].secondColor, "blue");
    EXPECT_TRUE(app::read_state_profile(nlohmann::json::array()).empty());
}

ProfileRow row(std::string first, std::string second) {
    ProfileRow row;
    row.iosID = "555";
    row.firstColor = std::move(first);
    row.secondColor = std::move(second);
    row.bannerAndroid = "banner-android";
    row.intAndroid = "int-android";
    row.bannerIOS = "banner-ios";
    row.intIOS = "int-ios";
    return row;
}

TEST(ApplyProfile, DerivesBothColoursFromThePalette) {
    MyApp context;
    app::apply_profile(context, row("orange", "lightBlue"));
    EXPECT_DOUBLE_EQ(context.firstR, 0.96);
    EXPECT_DOUBLE_EQ(context.firstG, 0.62);
    EXPECT_DOUBLE_EQ(context.firstB, 0.34);
    EXPECT_EQ(context.firstColor, (platform::Color{0.96f, 0.62f, 0.34f}));
    EXPECT_EQ(context.firstColorName, "orange");
    EXPECT_DOUBLE_EQ(context.secondR, 0);
    EXPECT_DOUBLE_EQ(context.secondG, 0.722);
    EXPECT_DOUBLE_EQ(context.secondB, 0.894);
    EXPECT_EQ(context.secondColorName, "lightBlue");
    EXPECT_EQ(context.iOSID, "555");
}

TEST(ApplyProfile, WhiteSecondColourTakesTheFirstAndSwapsTheBallNames) {
    MyApp context;
    app::apply_profile(context, row("red", "white"));
    EXPECT_EQ(context.secondR, context.firstR);
    EXPECT_EQ(context.secondG, context.firstG);
    EXPECT_EQ(context.secondB, context.firstB);
    EXPECT_DOUBLE_EQ(context.firstR, 0.86);
    EXPECT_EQ(context.firstColor, (platform::Color{0.86f, 0.2f, 0.1f}));
    EXPECT_EQ(context.firstColorName, "white");
    EXPECT_EQ(context.secondColorName, "red");
}

TEST(ApplyProfile, AdvertisingIdsFollowThePlatform) {
    MyApp android;
    app::apply_profile(android, row("blue", "red"));
    EXPECT_EQ(android.bannerID, "banner-android");
    EXPECT_EQ(android.interstitialID, "int-android");

    MyApp ios;
    ios.ios = true;
    ios.android = false;
    app::apply_profile(ios, row("blue", "red"));
    EXPECT_EQ(ios.bannerID, "banner-ios");
    EXPECT_EQ(ios.interstitialID, "int-ios");
}

} // namespace
