#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace app {

// One edition's store id, colour names and advertising unit ids.
struct ProfileRow {
    std::string iosID;
    std::string firstColor;
    std::string secondColor;
    std::string bannerAndroid;
    std::string intAndroid;
    std::string bannerIOS;
    std::string intIOS;
};

using StateProfile = std::map<std::string, ProfileRow, std::less<>>;

// A state's name as a row key: dots become spaces, then every space goes ("St. Kitts" -> "StKitts").
std::string profile_key(std::string_view stateName);

// Rows of the build settings' "stateProfile" object; members that are not objects are skipped and
// missing texts read as empty.
StateProfile read_state_profile(nlohmann::json const& rows);

} // namespace app
