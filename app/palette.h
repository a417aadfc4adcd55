#pragma once

#include <map>
#include <string>

namespace app {

// Channels are fractions from 0 to 1.
struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(Rgb const&) const = default;
};

using Palette = std::map<std::string, Rgb, std::less<>>;

// The twelve named colours. "white" holds black channels: as a second colour they are never used, and
// the name only picks the white ball image.
Palette const& standard_palette();

} // namespace app
