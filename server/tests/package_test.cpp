/*
 * Checks the packages that are made from the sample data for the two editions, "State" and "All".
 * Most tests call make_package into a temporary folder and read back the build-settings.json it
 * writes; the last one reads the packages that the build itself has left in the build folder. Both
 * ways compare with the catalogue in sample-data, so the build must have produced that folder
 * before the tests run.
 */
#include "server/package.h"

#include "tests/support/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using testing_support::read_file;

using nlohmann::json;

std::filesystem::path sample_data() {
    return testing_support::build_dir() / "sample-data";
}

class PackageTest : public ::testing::Test {
protected:
    // Builds a package for New York and returns its parsed settings. A test may call this several
    // times: the output folder stays the same, so each call has to replace the settings of the one
    // before. An empty fonts path means that no fonts file is given.
    json make(std::string const& edition, std::filesystem::path fonts = {}) {
        server::make_package({m_output.path(), sample_data(), edition, "New York", std::move(fonts)});
        return json::parse(read_file(m_output.path() / "build-settings.json"));
    }

    testing_support::TempDir m_output;
};

TEST(ProfileKey, DropsDotsAndSpaces) {
    EXPECT_EQ(server::profile_key("New York"), "NewYork");
    // One space and two dots go, which leaves a key without punctuation for the profile table.
    EXPECT_EQ(server::profile_key("Washington D.C."), "WashingtonDC");
    EXPECT_EQ(server::profile_key("Texas"), "Texas");
}

TEST_F(PackageTest, SettingsNameTheEditionItsStateAndAProfileForEveryState) {
    json settings = make("State");
    EXPECT_EQ(settings["appType"], "State");
    EXPECT_EQ(settings["State"], "New York");
    EXPECT_EQ(settings["serverURL"], "http://127.0.0.1:8080");
    EXPECT_EQ(settings["ads"], json({{"loadDelayMs", 500}, {"neverFill", false}, {"failLoads", false}}));
    EXPECT_FALSE(settings.contains("fonts"));

    static std::set<std::string> const palette = {"orange",   "green",     "blue",       "medBlue",
                                                  "darkBlue", "lightBlue", "lightGreen", "red",
                                                  "yellow",   "purple",    "white",      "pink"};
    json const& profiles = settings["stateProfile"];
    EXPECT_EQ(profiles["Default"]["firstColor"], "blue");
    EXPECT_EQ(profiles["Default"]["secondColor"], "darkBlue");
    EXPECT_TRUE(profiles.contains("NewYork"));
    EXPECT_TRUE(profiles.contains("WashingtonDC"));
    json catalogue = json::parse(read_file(sample_data() / "states.json"));
    // One profile for each state plus "Default". Two states whose names shrank to the same key
    // would share a row and make this count too small.
    EXPECT_EQ(profiles.size(), catalogue.size() + 1);
    for (auto const& state : catalogue)
        EXPECT_TRUE(profiles.contains(
            server::profile_key(state["@attributes"]["stateprov_name"].get<std::string>())));

    std::set<std::string> unit_ids;
    // White is allowed as a second colour but never as a first, and at least one profile must use
    // it.
    bool white_second = false;
    for (auto const& [key, row] : profiles.items()) {
        SCOPED_TRACE(key);
        std::string ios_id = row["iosID"];
        EXPECT_EQ(ios_id.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_TRUE(palette.count(row["firstColor"]));
        EXPECT_TRUE(palette.count(row["secondColor"]));
        EXPECT_NE(row["firstColor"], "white");
        white_second |= row["secondColor"] == "white";
        for (char const* column : {"bannerAndroid", "intAndroid", "bannerIOS", "intIOS"}) {
            std::string id = row[column];
            EXPECT_TRUE(id.starts_with("ca-app-pub-")) << id;
            unit_ids.insert(id);
        }
    }
    EXPECT_TRUE(white_second);
    // Four ad unit ids for each profile, "Default" included, with none shared between profiles or
    // columns: a repeated id would leave the set smaller than that.
    EXPECT_EQ(unit_ids.size(), 4 * profiles.size());

    // The catalogue goes into the package byte for byte, only under another name.
    EXPECT_EQ(read_file(m_output.path() / "states.rss"), read_file(sample_data() / "states.json"));
}

TEST_F(PackageTest, FontsAreTakenFromTheFontsFileWhenItExists) {
    testing_support::TempDir folder;
    // A path to a file that does not exist is no error; the settings just come without fonts.
    EXPECT_FALSE(make("All", folder.path() / "missing.json").contains("fonts"));

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // make() reads it.
    std::ofstream(folder.path() / "plain.json")
        << R"({"font": "fonts/BebasNeueRegular.ttf", "fontBold": "b.ttf"})";
    json plain = make("All", folder.path() / "plain.json");
    EXPECT_EQ(plain["appType"], "All");
    EXPECT_EQ(plain["fonts"], json({{"font", "fonts/BebasNeueRegular.ttf"}, {"fontBold", "b.ttf"}}));

    // The fonts may also sit under a "fonts" key. Both shapes end up the same in the settings,
    // without a second level of nesting.
    std::ofstream(folder.path() / "wrapped.json") << R"({"fonts": {"font": "a.ttf"}})";
    EXPECT_EQ(make("All", folder.path() / "wrapped.json")["fonts"], json({{"font", "a.ttf"}}));
}

// Refused are an edition other than the two known ones, a state that the catalogue lacks, and a
// call that names the output folder as its data folder.
TEST_F(PackageTest, AnUnknownEditionOrStateIsRefused) {
    EXPECT_THROW(server::make_package({m_output.path(), sample_data(), "Some", "New York", {}}),
                 std::runtime_error);
    EXPECT_THROW(server::make_package({m_output.path(), sample_data(), "State", "Atlantis", {}}),
                 std::runtime_error);
    EXPECT_THROW(server::make_package({m_output.path(), m_output.path(), "State", "", {}}),
                 std::runtime_error);
}

// Needs no fixture, as it makes nothing itself: it fails if the build has not written both folders
// or if their catalogue no longer matches the sample data.
TEST(Packages, TheBuildWritesBothEditions) {
    auto packages = testing_support::build_dir() / "packages";
    for (auto [folder, edition] : {std::pair{"state", "State"}, std::pair{"all", "All"}}) {
        json settings = json::parse(read_file(packages / folder / "build-settings.json"));
        EXPECT_EQ(settings["appType"], edition);
        EXPECT_EQ(settings["State"], "New York");
        EXPECT_EQ(read_file(packages / folder / "states.rss"), read_file(sample_data() / "states.json"));
    }
}

} // namespace
