#include "asset_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

namespace fs = std::filesystem;
using asset_scan::PixelSize;

fs::path const source_root = TARNWICK_SOURCE_DIR;
fs::path const packages_root = fs::path(TARNWICK_BUILD_DIR) / "packages";
std::vector<std::string> const packages{"state", "all"};
std::vector<int> const scales{1, 2, 3};

// Content size of every image the app draws; each is shipped at 1x, @2x and @3x.
std::map<std::string, PixelSize> expected_images() {
    std::map<std::string, PixelSize> images{
        {"images/heart.png", {44, 57}},       {"images/club.png", {44, 57}},
        {"images/spade.png", {44, 57}},       {"images/diamond.png", {44, 57}},
        {"images/menu.png", {36, 32}},        {"images/menuOver.png", {36, 32}},
        {"images/back.png", {36, 32}},        {"images/backOver.png", {36, 32}},
        {"images/refresh.png", {16, 16}},     {"images/close.png", {30, 30}},
        {"images/listIcon.png", {12, 12}},    {"images/locationIcon.png", {12, 12}},
        {"images/rateIcon.png", {12, 12}},    {"images/moneyIcon.png", {12, 12}},
        {"images/jackpotIcon.png", {32, 32}}, {"images/shadow.png", {7, 16}},
        {"images/ios7icons.png", {200, 160}}, {"images/ringBall.png", {48, 48}},
        {"images/check.png", {12, 12}},
    };
    for (auto const* colour : {"orange", "green", "blue", "medBlue", "darkBlue", "lightBlue", "lightGreen",
                               "red", "yellow", "purple", "white", "pink"})
        images["images/" + std::string(colour) + "Ball.png"] = {48, 48};
    return images;
}

nlohmann::json font_map() {
    std::ifstream in(source_root / "assets" / "fonts.json");
    return nlohmann::json::parse(in);
}

// Literals of the app's code that name a whole asset under the folder: "images/menu.png", not "images/".
std::vector<std::string> code_assets(std::string const& folder, std::string const& extension) {
    std::set<std::string> names;
    for (auto const& literal :
         asset_scan::source_literals(source_root, {"app", "data", "ui", "screens", "platform"}))
        if (literal.starts_with(folder) && literal.ends_with(extension) &&
            literal.size() > folder.size() + extension.size())
            names.insert(literal);
    return {names.begin(), names.end()};
}

// "images/menu@2x.png" stands for "images/menu.png".
std::string unscaled_image(std::string name) {
    for (auto const* suffix : {"@2x.png", "@3x.png"})
        if (name.ends_with(suffix))
            return name.substr(0, name.size() - 7) + ".png";
    return name;
}

TEST(StringLiterals, FindsLiteralsAndSkipsWhatIsNoLiteral) {
    struct Case {
        char const* source;
        std::vector<std::string> literals;
    };
    std::vector<Case> const cases{
        {R"(image("images/menu.png", 36);)", {"images/menu.png"}},
        {"// a comment naming \"images/old.png\"\nx = \"a\";", {"a"}},
        {R"(/* "images/old.png" */ y = "b"; /* "c" */)", {"b"}},
        {R"(s = "say \"hi\"" "next";)", {R"(say \"hi\")", "next"}},
        {R"(c = '"'; d = "after";)", {"after"}},
        {R"(n = 1'000; e = "x"; q = 'y';)", {"x"}},
        {R"(f = u8"wide"; g = L"long";)", {"wide", "long"}},
        {"r = R\"tag(has \"quotes\" and )\" inside)tag\"; h = \"end\";",
         {"has \"quotes\" and )\" inside", "end"}},
        {R"(t = "images/" + colour + "Ball.png";)", {"images/", "Ball.png"}},
        {R"(unterminated = "abc)", {"abc"}},
        {"/* never closed \"images/x.png\"", {}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(asset_scan::string_literals(c.source), c.literals) << c.source;
}

TEST(PackagedImages, EveryImageHasEveryScaleAtItsPixelSize) {
    for (auto const& package : packages)
        for (auto const& [asset, size] : expected_images())
            for (int scale : scales) {
                auto file = packages_root / package / asset_scan::scaled_image(asset, scale);
                auto actual = asset_scan::png_size(file);
                ASSERT_TRUE(actual) << file << " is missing or no PNG";
                EXPECT_EQ(actual->width, size.width * scale) << file;
                EXPECT_EQ(actual->height, size.height * scale) << file;
            }
}

TEST(PackagedImages, NoImageShipsWithoutAKnownSize) {
    auto const expected = expected_images();
    for (auto const& package : packages)
        for (auto const& entry : fs::directory_iterator(packages_root / package / "images")) {
            auto name = unscaled_image("images/" + entry.path().filename().string());
            EXPECT_TRUE(expected.contains(name)) << entry.path() << " has no expected size";
        }
}

TEST(PackagedImages, EveryImageNamedInTheCodeIsShipped) {
    auto const expected = expected_images();
    for (auto const& asset : code_assets("images/", ".png")) {
        EXPECT_TRUE(expected.contains(asset)) << asset << " is named in the code but has no expected size";
        for (auto const& package : packages)
            for (int scale : scales) {
                auto file = packages_root / package / asset_scan::scaled_image(asset, scale);
                EXPECT_TRUE(fs::is_regular_file(file)) << file;
            }
    }
}

bool font_file(fs::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::string tag(4, '\0');
    in.read(tag.data(), 4);
    return in && (tag == "OTTO" || tag == std::string("\0\1\0\0", 4) || tag == "true");
}

TEST(PackagedFonts, EveryFontNamedInTheCodeIsMappedToAShippedFont) {
    auto const map = font_map();
    std::vector<std::string> names = code_assets("fonts/", "");
    // The names the app is built around, whether or not the code spells them yet.
    for (auto const* name : {"fonts/BebasNeueRegular.ttf", "fonts/PragatiNarrow-Bold.ttf", "fonts/CARD.tff"})
        names.emplace_back(name);
    for (auto const& name : names) {
        ASSERT_TRUE(map.contains(name)) << name << " is missing from assets/fonts.json";
        auto const shipped = map[name].get<std::string>();
        ASSERT_TRUE(shipped.starts_with("fonts/")) << name << " maps to " << shipped;
        for (auto const& package : packages)
            EXPECT_TRUE(font_file(packages_root / package / shipped))
                << name << ": " << package << "/" << shipped;
    }
}

TEST(PackagedFonts, SystemFontNamesMapToFamilies) {
    auto const map = font_map();
    for (auto const* name : {"HelveticaNeue", "native.systemFont", "native.systemFontBold"}) {
        ASSERT_TRUE(map.contains(name)) << name;
        ASSERT_TRUE(map[name].is_string()) << name;
        EXPECT_TRUE(map[name].get<std::string>().starts_with("family:")) << name;
    }
}

TEST(PackagedFonts, ShipWithTheirLicences) {
    for (auto const& package : packages)
        for (auto const* licence :
             {"fonts-bebas-neue.copyright", "fonts-liberation.copyright", "README.md"}) {
            auto file = packages_root / package / "fonts" / licence;
            ASSERT_TRUE(fs::is_regular_file(file)) << file;
            EXPECT_GT(fs::file_size(file), 100u) << file;
        }
}

} // namespace
