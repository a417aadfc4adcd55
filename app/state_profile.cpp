#include "app/state_profile.h"

#include "data/json_fields.h"

#include <algorithm>

namespace app {

std::string profile_key(std::string_view stateName) {
    std::string key(stateName);
    std::replace(key.begin(), key.end(), '.', ' ');
    std::erase(key, ' ');
    return key;
}

StateProfile read_state_profile(nlohmann::json const& rows) {
    StateProfile profile;
    if (!rows.is_object())
        return profile;
    for (auto const& [key, row] : rows.items()) {
        if (!row.is_object())
            continue;
        auto text = [&row = row](char const* name) { return ::data::text_member(row, name).value_or(""); };
        profile[key] = {text("iosID"),      text("firstColor"), text("secondColor"), text("bannerAndroid"),
                        text("intAndroid"), text("bannerIOS"),  text("intIOS")};
    }
    return profile;
}

} // namespace app
