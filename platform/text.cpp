#include "platform/text.h"

#include "platform/renderer.h"

#include <nlohmann/json.hpp>

namespace platform {

Text::Text(TextOptions options) : m_options(std::move(options)) {
    measure();
}

void Text::set_text(std::string text) {
    if (text == m_options.text)
        return;
    m_options.text = std::move(text);
    measure();
}

void Text::measure() {
    Size size;
    if (Renderer* renderer = Renderer::current())
        size = renderer->measure_text(m_options);
    m_width = size.width;
    m_height = size.height;
}

void Text::draw(Renderer& renderer, Transform const& parent_transform, float parent_alpha) {
    float alpha = parent_alpha * m_alpha;
    if (!m_visible || alpha <= 0 || m_options.text.empty())
        return;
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
