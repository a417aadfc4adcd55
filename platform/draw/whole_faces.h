#pragma once

#include <filesystem>
#include <functional>

namespace platform {

// What brings the characters that a font file's face lacks, for RendererSetup::on_glyph_missing. The browser
// editions ship faces cut down to the characters the app's texts use: the page fetches the whole face into
// the file and then calls tarnwick_package_changed (web/whole_fonts.js). The desktop's faces are whole: none.
std::function<void(std::filesystem::path const&)> whole_face_fetcher();

} // namespace platform
