#pragma once

#include "platform/draw/warmup_plan.h"

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

class StartWarmup;

// A face in a font file (collections hold several).
struct FontFile {
    std::filesystem::path path;
    long index = 0;
    bool operator<(FontFile const& other) const {
        return std::tie(path, index) < std::tie(other.path, other.index);
    }
};

// Finds the fonts that texts name and keeps them open per pixel size. The lookup order is that of
// RendererSetup::font_map.
class FontLibrary {
public:
    FontLibrary(std::filesystem::path package_dir, nlohmann::json font_map,
                std::function<void(std::string const&)> log);
    ~FontLibrary();
    FontLibrary(FontLibrary const&) = delete;
    FontLibrary& operator=(FontLibrary const&) = delete;

    // The face that stands for the name; an empty path when not even the fallback exists.
    FontFile const& resolve(std::string const& name);
    // The named font at this pixel size; null only when no face can be found or opened.
    TTF_Font* open(std::string const& name, int pixel_size);
    // Tells on_glyph_missing, once per file, of a text that holds a character the named font's face lacks.
    void check_glyphs(std::string const& name, TTF_Font* font, std::string const& text);
    // Closes every face: their files may have been replaced, the next open reads them anew.
    void reopen();
    // Faces are taken from the warm-up, while there is one, before they are opened here.
    void set_warmup(std::shared_ptr<StartWarmup> warmup) { m_warmup = std::move(warmup); }

    // From start_recording to end_recording, notes the characters of each text the named font measures or
    // draws at a pixel size. end_recording gives those faces in the order they were first used, the
    // package's alone, by their names in it.
    void start_recording() { m_recording = true; }
    void note_text(std::string const& name, int pixel_size, std::string const& text);
    std::vector<WarmupPlan::Face> end_recording();

    // Unset, no text is checked (the desktop's faces are whole).
    std::function<void(std::filesystem::path const&)> on_glyph_missing;

private:
    FontFile lookup(std::string const& name);
    FontFile package_file(std::string const& relative) const;
    FontFile fallback(bool bold) const;

    std::filesystem::path m_package_dir;
    nlohmann::json m_font_map;
    std::function<void(std::string const&)> m_log;
    std::map<std::string, FontFile> m_resolved;
    std::map<std::pair<FontFile, int>, TTF_Font*> m_open;
    std::set<std::filesystem::path> m_told_missing;
    std::shared_ptr<StartWarmup> m_warmup;
    bool m_recording = false;
    std::vector<std::pair<FontFile, int>> m_used_order;
    std::map<std::pair<FontFile, int>, std::set<std::uint32_t>> m_used;
};

} // namespace platform
