#pragma once

#include <string>

namespace app {

// The build-settings module "data": the build's default state, spelled as the catalogue spells it.
struct BuildData {
    std::string State;
};

BuildData data();

} // namespace app
