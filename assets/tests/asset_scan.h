#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace asset_scan {

// The contents of the string literals of a C++ source, in order; comments and character literals are
// skipped, escapes are kept as written.
std::vector<std::string> string_literals(std::string_view source);

// The string literals of every C++ source under the folders, leaving out tests/ folders.
std::vector<std::string> source_literals(std::filesystem::path const& root,
                                         std::vector<std::string> const& folders);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(PixelSize const&) const = default;
};

// The pixel size from a PNG file's header; nothing when the file is missing or no PNG.
std::optional<PixelSize> png_size(std::filesystem::path const& file);

// "images/name.png" at scale 2 is "images/name@2x.png"; scale 1 is the name itself.
std::string scaled_image(std::string const& asset, int scale);

} // namespace asset_scan
