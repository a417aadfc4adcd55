#include "platform/draw/sdl_color.h"
#include "platform/draw/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int wrapped_align(TextAlign align) {
    switch (align) {
    case TextAlign::center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

TextureEntry* SdlRenderer::text_entry(TextOptions const& options, std::optional<Color> color) {
    int pixel_size = std::max(1, static_cast<int>(std::lround(options.font_size * m_scale)));
    TTF_Font* font = m_fonts.open(options.font, pixel_size);
    if (!font)
        return nullptr;
    int wrap = options.width > 0 ? std::max(1, static_cast<int>(std::lround(options.width * m_scale))) : 0;
    SDL_Color rgb = to_sdl(color.value_or(black()));
    rgb.a = 255;
    TextKey key{options.font, pixel_size,    options.text,
                wrap,         options.align, Uint32(rgb.r) << 16 | Uint32(rgb.g) << 8 | rgb.b,
                !color};
    TextureEntry* cached = m_texts.find(key);
    if (!cached) {
        m_fonts.check_glyphs(options.font, font, options.text);
        m_fonts.note_text(options.font, pixel_size, options.text);
        TextureEntry entry;
        entry.height = TTF_FontHeight(font);
        bool one_line = wrap == 0 && options.text.find('\n') == std::string::npos;
        if (!color && one_line && !options.text.empty()) {
            // The size SDL_ttf's wrapped rendering gives one line, without rasterising it.
            int height = 0;
            if (TTF_SizeUTF8(font, options.text.c_str(), &entry.width, &height) == 0)
                entry.height = std::max(height, TTF_FontLineSkip(font));
            else
                entry.width = 0;
        } else if (!options.text.empty()) {
            TTF_SetFontWrappedAlign(font, wrapped_align(options.align));
            if (SDL_Surface* surface =
                    TTF_RenderUTF8_Blended_Wrapped(font, options.text.c_str(), rgb, wrap)) {
                entry.width = surface->w;
                entry.height = surface->h;
                if (color)
                    entry.texture = make_texture(surface, SDL_ScaleModeNearest);
                SDL_FreeSurface(surface);
            }
        }
        entry.key_bytes = sizeof(TextKey) + sizeof(TextureEntry) + key.font.size() + key.text.size() + 64;
        cached = m_texts.add(std::move(key), entry, queued_since());
    }
    cached->last_used = ++m_uses;
    return cached;
}

Size SdlRenderer::measure_text(TextOptions const& options) {
    TextureEntry const* entry = text_entry(options, std::nullopt);
    if (!entry)
        return {};
    return {options.width > 0 ? options.width : entry->width / m_scale, entry->height / m_scale};
}

void SdlRenderer::draw_text(TextOptions const& options, Transform const& transform, Color color) {
    if (!m_renderer || m_draw->clipped_away() || color.a <= 0)
        return;
    // Rasterising is the dear part: what the measured size puts off screen or outside the clip is left
    // alone (a pixel of slack each way for the rounding below).
    if (TextureEntry const* measured = text_entry(options, std::nullopt)) {
        SDL_FRect bounds = quad_bounds(text_corners(options, transform, measured->width, measured->height));
        if (!m_draw->shows({bounds.x - 2, bounds.y - 2, bounds.w + 4, bounds.h + 4}))
            return;
    }
    TextureEntry const* entry = text_entry(options, color);
    if (!entry || !entry->texture)
        return;
    SDL_Color tint = to_sdl(white(color.a));
    render_quad(text_corners(options, transform, entry->width, entry->height), {tint, tint, tint, tint},
                entry->texture, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
}

Renderer::Quad SdlRenderer::text_corners(TextOptions const& options, Transform const& transform,
                                         int pixel_width, int pixel_height) const {
    float width = pixel_width / m_scale, height = pixel_height / m_scale;
    float left = 0;
    if (options.width > 0 && options.align == TextAlign::center)
        left = (options.width - width) / 2;
    else if (options.width > 0 && options.align == TextAlign::right)
        left = options.width - width;
    Transform place = transform;
    // Unturned, unscaled text lands on whole device pixels so that glyphs stay sharp.
    if (place.a == 1 && place.b == 0 && place.c == 0 && place.d == 1) {
        place.tx = std::round((place.tx + left) * m_scale) / m_scale - left;
        place.ty = std::round(place.ty * m_scale) / m_scale;
    }
    return {place.apply({left, 0}), place.apply({left + width, 0}), place.apply({left + width, height}),
            place.apply({left, height})};
}

} // namespace platform
