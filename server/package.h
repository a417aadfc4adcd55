#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace server {

struct PackageOptions {
    std::filesystem::path output;
    std::filesystem::path data;  // a generated data folder; its catalogue is copied into the package
    std::string edition;         // "State" or "All"
    std::string default_state;   // as the catalogue spells it; empty: the catalogue's first state
    std::filesystem::path fonts; // merged into the settings as "fonts" when the file exists
};

// Writes the package's data files: build-settings.json and states.rss. Throws std::runtime_error.
void make_package(PackageOptions const& options);

// The state's name with every dot turned into a space and every space removed.
std::string profile_key(std::string_view state_name);

} // namespace server
