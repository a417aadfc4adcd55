#pragma once

#include "platform/draw/display_object.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Font names: an asset path of the package ("fonts/BebasNeueRegular.ttf"), a family name
// ("HelveticaNeue"), or one of the native system fonts below.
inline constexpr char native_system_font[] = "native.systemFont";
inline constexpr char native_system_font_bold[] = "native.systemFontBold";

enum class TextAlign { left, center, right };

struct TextOptions {
    std::string text;
    std::string font = native_system_font;
    float font_size = 14;
    // 0: one line as wide as the text; otherwise wrapped to this width.
    float width = 0;
    TextAlign align = TextAlign::left;
    // 0: no limit; otherwise shown on one line (line breaks read as blanks), cut with "..." to this width.
    float one_line_width = 0;
};

struct EmbossColors {
    Color highlight = white();
    Color shadow = grey(0.3f);
};

// Size is measured when the text or font changes, so layout code can read width() and height() at once.
// Texts come from outside data, and rasterising slows much faster than a text grows: what is measured and
// drawn is cut to a bounded number of characters and lines, ending in "...", whatever the caller passes.
class Text : public DisplayObject {
public:
    static constexpr std::size_t max_shown_characters = 1000;
    static constexpr std::size_t max_shown_lines = 20;

    explicit Text(TextOptions options);

    char const* type_name() const override { return "text"; }

    // The text as set.
    std::string const& text() const { return m_text; }
    // What is measured, drawn and dumped: the text, cut on a character boundary when it is too long.
    std::string const& shown_text() const { return m_options.text; }
    void set_text(std::string text);
    void set_one_line_width(float width);
    std::string const& font() const { return m_options.font; }
    float font_size() const { return m_options.font_size; }
    TextAlign align() const { return m_options.align; }

    // Default fill: black.
    void set_fill_color(Color color) { m_fill = color; }
    Color fill_color() const { return m_fill; }

    // Embossed text: a highlight copy one unit below right and a shadow copy one unit above left.
    void set_emboss(EmbossColors colors) { m_emboss = colors; }
    std::optional<EmbossColors> const& emboss() const { return m_emboss; }

    void draw(Renderer& renderer, Transform const& parent_transform, float parent_alpha) override;
    void dump(nlohmann::json& node) const override;

private:
    void measure();
    void fit_one_line(Renderer& renderer);

    std::string m_text;
    // Its text is the shown text.
    TextOptions m_options;
    Color m_fill = black();
    std::optional<EmbossColors> m_emboss;
    // The renderer's package changes when last measured: a face that came since has its own widths.
    std::size_t m_measured_package = 0;
};

// The text cut on a character boundary to at most max_characters characters and max_lines lines, the
// cut one ending in "...".
std::string cut_text(std::string const& text, std::size_t max_characters = Text::max_shown_characters,
                     std::size_t max_lines = Text::max_shown_lines);

} // namespace platform
