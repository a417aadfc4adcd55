#include "platform/font_library.h"

#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <system_error>

namespace platform {

namespace {

constexpr char family_prefix[] = "family:";
constexpr char fallback_family[] = "DejaVu Sans";

std::string folded(std::string const& name) {
    std::string result;
    for (unsigned char c : name)
        if (!std::isspace(c) && c != '-' && c != '_')
            result += static_cast<char>(std::tolower(c));
    return result;
}

// Matches a fontconfig name ("Liberation Sans:bold"). With require_family the match must carry the
// requested family, since fontconfig always answers with some face.
FontFile match_fontconfig(std::string const& pattern_text, bool require_family) {
    // Released at exit so that leak checkers see fontconfig's configuration freed.
    static bool const initialised = [] {
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    if (!initialised)
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<FcChar8 const*>(pattern_text.c_str()));
    if (!pattern)
        return {};
    FcChar8* wanted = nullptr;
    std::string wanted_family;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &wanted) == FcResultMatch)
        wanted_family = folded(reinterpret_cast<char const*>(wanted));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    FontFile found;
    bool family_ok = !require_family;
    FcChar8* family = nullptr;
    for (int i = 0; !family_ok && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        family_ok = folded(reinterpret_cast<char const*>(family)) == wanted_family;
    FcChar8* file = nullptr;
    int index = 0;
    if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        found.path = reinterpret_cast<char const*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            found.index = index;
    }
    FcPatternDestroy(match);
    return found;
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

FontFile FontLibrary::from_setting(std::string const& setting) {
    if (setting.rfind(family_prefix, 0) == 0)
        return match_fontconfig(setting.substr(sizeof family_prefix - 1), true);
    return package_file(setting);
}

FontFile FontLibrary::lookup(std::string const& name) {
    if (m_font_map.is_object()) {
        auto it = m_font_map.find(name);
        if (it != m_font_map.end() && it->is_string()) {
            FontFile mapped = from_setting(it->get<std::string>());
            if (!mapped.path.empty())
                return mapped;
            if (m_log)
                m_log("fonts: \"" + name + "\" maps to \"" + it->get<std::string>() +
                      "\", which is not found");
        }
    }
    if (FontFile file = package_file(name); !file.path.empty())
        return file;
    bool bold = name == native_system_font_bold;
    if (bold || name == native_system_font) {
        if (FontFile sans = match_fontconfig(bold ? "sans-serif:bold" : "sans-serif", false);
            !sans.path.empty())
            return sans;
    } else if (FontFile family = match_fontconfig(name, true); !family.path.empty()) {
        return family;
    }
    FontFile sans = fallback(bold);
    if (m_log)
        m_log("fonts: \"" + name + "\" not found, using " +
              (sans.path.empty() ? "nothing" : sans.path.string()));
    return sans;
}

FontFile FontLibrary::fallback(bool bold) const {
    return match_fontconfig(std::string(fallback_family) + (bold ? ":bold" : ""), false);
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
        if (it == m_open.end())
            it = m_open.emplace(key, TTF_OpenFontIndex(file.path.c_str(), pixel_size, file.index)).first;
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

} // namespace platform
