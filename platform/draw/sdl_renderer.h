#pragma once

#include "platform/draw/font_library.h"
#include "platform/draw/png_image.h"
#include "platform/draw/renderer.h"
#include "platform/draw/sdl_draw_list.h"
#include "platform/draw/sdl_texture_cache.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// A text is rasterised in its colour, so that drawing it is SDL's plain alpha blit; the alpha is applied
// when drawing. A colour of 0 alpha stands for measuring alone: a size without a texture.
struct TextKey {
    std::string font;
    int pixel_size = 0;
    std::string text;
    int wrap = 0;
    TextAlign align = TextAlign::left;
    Uint32 rgb = 0;
    bool measure_only = false;
    bool operator<(TextKey const& other) const {
        return std::tie(font, pixel_size, text, wrap, align, rgb, measure_only) <
               std::tie(other.font, other.pixel_size, other.text, other.wrap, other.align, other.rgb,
                        other.measure_only);
    }
};

// The renderer over SDL2's 2D renderer: into the window, or into an offscreen surface (headless). Texts
// (renderer_sdl_text.cpp) and images become cached textures; a frame's drawing is queued in device
// pixels and drawn as it ends (SdlDrawList).
class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(RendererSetup setup);
    ~SdlRenderer() override;
    SdlRenderer(SdlRenderer const&) = delete;
    SdlRenderer& operator=(SdlRenderer const&) = delete;

    void begin_frame(Color background) override;
    void end_frame() override;
    bool save_png(std::filesystem::path const& file) override;
    Size measure_text(TextOptions const& options) override;
    bool has_image(std::string const& asset) override;
    void package_changed() override;
    std::size_t package_changes() const override { return m_package_changes; }
    CacheUse cache_use() const override { return {m_texts.bytes(), m_images.bytes()}; }
    WarmupPlan end_warmup() override;
    void set_content_size(float content_width, float content_height) override;

    void fill_quad(Quad const& corners, Color top, Color bottom) override;
    void draw_image(std::string const& asset, Quad const& corners, float alpha, std::optional<Bounds> source,
                    float sheet_width) override;
    void draw_text(TextOptions const& options, Transform const& transform, Color color) override;
    void push_clip(Bounds rect) override;
    void pop_clip() override;

private:
    void log(std::string const& line) const;
    bool package_has(std::string const& file) const;
    TextureEntry* text_entry(TextOptions const& options, std::optional<Color> color);
    Quad text_corners(TextOptions const& options, Transform const& transform, int pixel_width,
                      int pixel_height) const;
    TextureEntry* image_entry(std::string const& asset);
    // The image file's pixels: the warm-up's, or decoded now.
    std::optional<RgbaPixels> decode_image(std::string const& file);
    // When a frame is being queued, the age at which it began: its textures stay in the caches.
    std::optional<uint64_t> queued_since() const;
    void render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors, SDL_Texture* texture,
                     std::array<SDL_FPoint, 4> const& uv);
    // The device pixels a quad may touch.
    SDL_FRect quad_bounds(Quad const& corners) const;
    SDL_Texture* make_texture(SDL_Surface* surface, SDL_ScaleMode scale_mode);

    // The drawing target at the content's size: the window's logical size, or the offscreen surface.
    void set_up_target();

    RendererSetup m_setup;
    float m_scale = 1;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlDrawList> m_draw;
    FontLibrary m_fonts;
    TextureCache<TextKey> m_texts{text_cache_limit};
    TextureCache<std::string> m_images{
        image_cache_limit};     // a null texture: the file is missing (logged once)
    uint64_t m_uses = 0;        // counts cache look-ups: the age of an entry
    uint64_t m_frame_start = 0; // m_uses when the frame being queued began
    bool m_recording = false;
    std::size_t m_package_changes = 0;
    std::vector<std::string> m_decoded; // while recording, the files in the order they were decoded
};

} // namespace platform
