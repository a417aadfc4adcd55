#include "platform/draw/font_library.h"

#include "platform/draw/start_warmup.h"
#include "platform/draw/text.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

constexpr char fallback_file[] = "fonts/LiberationSans-Regular.ttf";
constexpr char fallback_bold_file[] = "fonts/LiberationSans-Bold.ttf";

// The code points of UTF-8 text; a byte that starts no well-formed sequence is passed over.
template <typename Each> void each_code_point(std::string const& text, Each each) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = byte(i);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        Uint32 point = length == 1 ? lead : lead & (0x7F >> length);
        bool formed = true;
        for (int k = 1; k < length && formed; ++k) {
            formed = (byte(i + k) & 0xC0) == 0x80;
            point = point << 6 | (byte(i + k) & 0x3F);
        }
        if (!formed) {
            ++i;
            continue;
        }
        each(point);
        i += length;
    }
}

void append_utf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | point >> 6);
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | point >> 12);
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | point >> 18);
        out += char(0x80 | (point >> 12 & 0x3F));
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace

FontLibrary::FontLibrary(std::filesystem::path package_dir, nlohmann::json font_map,
                         std::function<void(std::string const&)> log)
    : m_package_dir(std::move(package_dir)), m_font_map(std::move(font_map)), m_log(std::move(log)) {
    static bool const ttf_ready = TTF_Init() == 0;
    if (!ttf_ready && m_log)
        m_log(std::string("fonts: cannot start the font engine: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Its workers stop before any face closes here.
    m_warmup.reset();
    for (auto& [key, font] : m_open)
        if (font)
            TTF_CloseFont(font);
}

FontFile FontLibrary::package_file(std::string const& relative) const {
    std::filesystem::path path = relative;
    if (path.is_relative())
        path = m_package_dir / path;
    std::error_code error;
    if (relative.empty() || !std::filesystem::is_regular_file(path, error))
        return {};
    return {path, 0};
}

FontFile FontLibrary::lookup(std::string const& name) {
    if (m_font_map.is_object()) {
        auto it = m_font_map.find(name);
        if (it != m_font_map.end() && it->is_string()) {
            FontFile mapped = package_file(it->get<std::string>());
            if (!mapped.path.empty())
                return mapped;
            if (m_log)
                m_log("fonts: \"" + name + "\" maps to \"" + it->get<std::string>() +
                      "\", which is not found");
        }
    }
    if (FontFile file = package_file(name); !file.path.empty())
        return file;
    FontFile sans = fallback(name == native_system_font_bold);
    // The system fonts are the fallback itself: only other names are worth a line.
    bool system_font = name == native_system_font || name == native_system_font_bold;
    if (m_log && (!system_font || sans.path.empty()))
        m_log("fonts: \"" + name + "\" not found, using " +
              (sans.path.empty() ? "nothing" : sans.path.string()));
    return sans;
}

// The package's own sans, as the map names it for the system font, else the file every package ships: no
// font of the machine is used, so the browser and the desktop draw the same faces.
FontFile FontLibrary::fallback(bool bold) const {
    if (m_font_map.is_object()) {
        auto it = m_font_map.find(bold ? native_system_font_bold : native_system_font);
        if (it != m_font_map.end() && it->is_string())
            if (FontFile mapped = package_file(it->get<std::string>()); !mapped.path.empty())
                return mapped;
    }
    return package_file(bold ? fallback_bold_file : fallback_file);
}

FontFile const& FontLibrary::resolve(std::string const& name) {
    auto it = m_resolved.find(name);
    if (it == m_resolved.end())
        it = m_resolved.emplace(name, lookup(name)).first;
    return it->second;
}

TTF_Font* FontLibrary::open(std::string const& name, int pixel_size) {
    if (!TTF_WasInit())
        return nullptr;
    pixel_size = std::max(1, pixel_size);
    for (;;) {
        FontFile const& file = resolve(name);
        if (file.path.empty())
            return nullptr;
        auto key = std::make_pair(file, pixel_size);
        auto it = m_open.find(key);
        if (it == m_open.end()) {
            TTF_Font* font = m_warmup ? m_warmup->take_face(file, pixel_size) : nullptr;
            if (!font)
                font = TTF_OpenFontIndex(file.path.c_str(), pixel_size, file.index);
            it = m_open.emplace(key, font).first;
        }
        if (it->second)
            return it->second;
        // A file that is there but unreadable: from now on the name stands for the fallback.
        FontFile sans = fallback(name == native_system_font_bold);
        if (m_log)
            m_log("fonts: cannot open " + file.path.string() + ", using " +
                  (sans.path.empty() ? "nothing" : sans.path.string()));
        if (sans.path == file.path && sans.index == file.index)
            return nullptr;
        m_resolved[name] = sans;
    }
}

void FontLibrary::check_glyphs(std::string const& name, TTF_Font* font, std::string const& text) {
    if (!on_glyph_missing || !font)
        return;
    FontFile const& file = resolve(name);
    if (file.path.empty() || m_told_missing.contains(file.path))
        return;
    bool missing = false;
    each_code_point(text, [&](Uint32 point) {
        // Line breaks and tabs are laid out, not drawn.
        missing = missing || (point >= 0x20 && !TTF_GlyphIsProvided32(font, point));
    });
    if (!missing)
        return;
    m_told_missing.insert(file.path);
    on_glyph_missing(file.path);
}

void FontLibrary::note_text(std::string const& name, int pixel_size, std::string const& text) {
    if (!m_recording)
        return;
    auto key = std::make_pair(resolve(name), pixel_size);
    if (key.first.path.empty())
        return;
    auto found = m_used.try_emplace(key);
    if (found.second)
        m_used_order.push_back(key);
    auto& points = found.first->second;
    // Line breaks and tabs are laid out, not drawn.
    each_code_point(text, [&points](Uint32 point) {
        if (point >= 0x20)
            points.insert(point);
    });
}

std::vector<WarmupPlan::Face> FontLibrary::end_recording() {
    std::vector<WarmupPlan::Face> faces;
    for (auto const& key : m_used_order) {
        auto relative = key.first.path.lexically_relative(m_package_dir);
        if (relative.empty() || *relative.begin() == "..")
            continue;
        WarmupPlan::Face face{relative.generic_string(), key.first.index, key.second, {}};
        for (std::uint32_t point : m_used[key])
            append_utf8(face.characters, point);
        faces.push_back(std::move(face));
    }
    m_recording = false;
    m_used.clear();
    m_used_order.clear();
    return faces;
}

void FontLibrary::reopen() {
    for (auto& [key, font] : m_open)
        if (font)
            TTF_CloseFont(font);
    m_open.clear();
    // A face missing at the start may have come since (the browser loads some after the first frame).
    m_resolved.clear();
}

} // namespace platform
