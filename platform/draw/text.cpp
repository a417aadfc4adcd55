#include "platform/draw/text.h"

#include "platform/draw/renderer.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A character is a byte and the continuation bytes after it, at most four bytes in all, so that bytes
// that are no UTF-8 still count and a cut never splits a well-formed character.
std::size_t character_length(std::string const& text, std::size_t at) {
    std::size_t length = 1;
    while (length < 4 && at + length < text.size() && is_continuation(text[at + length]))
        ++length;
    return length;
}

std::string on_one_line(std::string text) {
    for (auto& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

std::string cut_text(std::string const& text, std::size_t max_characters, std::size_t max_lines) {
    std::size_t characters = 0, lines = 1;
    // Where the text is cut when it has too many characters: room is left for the "...".
    std::size_t character_cut = 0;
    for (std::size_t at = 0; at < text.size(); at += character_length(text, at)) {
        if (characters == max_characters - 3)
            character_cut = at;
        if (characters == max_characters)
            return text.substr(0, character_cut) + "...";
        if (text[at] == '\n' && lines++ == max_lines)
            return text.substr(0, characters > max_characters - 3 ? character_cut : at) + "...";
        ++characters;
    }
    return text;
}

Text::Text(TextOptions options) : m_options(std::move(options)) {
    m_text = std::move(m_options.text);
    m_options.text = cut_text(m_text);
    measure();
}

void Text::set_text(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_options.text = cut_text(m_text);
    measure();
}

void Text::set_one_line_width(float width) {
    if (width == m_options.one_line_width)
        return;
    m_options.one_line_width = width;
    m_options.text = cut_text(m_text);
    measure();
}

void Text::measure() {
    Size size;
    if (Renderer* renderer = Renderer::current()) {
        if (m_options.one_line_width > 0)
            fit_one_line(*renderer);
        size = renderer->measure_text(m_options);
        m_measured_package = renderer->package_changes();
    }
    m_width = size.width;
    m_height = size.height;
}

// The longest start of the text that fits with "..." after it, found by halving: a few measurements
// whatever the length.
void Text::fit_one_line(Renderer& renderer) {
    std::string whole = on_one_line(std::move(m_options.text));
    m_options.text = whole;
    if (renderer.measure_text(m_options).width <= m_options.one_line_width)
        return;
    std::vector<std::size_t> cuts; // character boundaries
    for (std::size_t at = 0; at < whole.size(); at += character_length(whole, at))
        cuts.push_back(at);
    auto with_dots = [&](std::size_t characters) {
        std::string start = whole.substr(0, cuts[characters]);
        while (!start.empty() && start.back() == ' ')
            start.pop_back();
        return start + "...";
    };
    std::size_t fits = 0, too_long = cuts.size();
    while (too_long - fits > 1) {
        std::size_t middle = (fits + too_long) / 2;
        m_options.text = with_dots(middle);
        if (renderer.measure_text(m_options).width <= m_options.one_line_width)
            fits = middle;
        else
            too_long = middle;
    }
    m_options.text = with_dots(fits);
}

void Text::draw(Renderer& renderer, Transform const& parent_transform, float parent_alpha) {
    float alpha = parent_alpha * m_alpha;
    if (!m_visible || alpha <= 0 || m_options.text.empty())
        return;
    if (renderer.package_changes() != m_measured_package) {
        m_options.text = cut_text(m_text);
        measure();
    }
    Transform transform = local_transform().then(parent_transform);
    auto faded = [alpha](Color color) { return Color{color.r, color.g, color.b, color.a * alpha}; };
    if (m_emboss) {
        renderer.draw_text(m_options, Transform{1, 0, 0, 1, 1, 1}.then(transform),
                           faded(m_emboss->highlight));
        renderer.draw_text(m_options, Transform{1, 0, 0, 1, -1, -1}.then(transform), faded(m_emboss->shadow));
    }
    renderer.draw_text(m_options, transform, faded(m_fill));
}

void Text::dump(nlohmann::json& node) const {
    DisplayObject::dump(node);
    node["text"] = m_options.text;
    node["font"] = m_options.font;
    node["fontSize"] = m_options.font_size;
    node["fill"] = dump_color(m_fill);
}

} // namespace platform
