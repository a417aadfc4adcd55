#include "platform/font_library.h"
#include "platform/image.h"
#include "platform/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>
#include <tuple>
#include <vector>

namespace platform {

namespace {

std::vector<Renderer*>& live_renderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// Text textures unused for this many frames are dropped (status lines change every second).
constexpr uint64_t text_lifetime_frames = 300;

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}
SDL_Color to_sdl(Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

struct TextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // pixels
    uint64_t last_used = 0;
};

struct TextKey {
    std::string font;
    int pixel_size = 0;
    std::string text;
    int wrap = 0;
    TextAlign align = TextAlign::left;
    bool operator<(TextKey const& other) const {
        return std::tie(font, pixel_size, text, wrap, align) <
               std::tie(other.font, other.pixel_size, other.text, other.wrap, other.align);
    }
};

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

    void fill_quad(Quad const& corners, Color top, Color bottom) override;
    void draw_image(std::string const& asset, Quad const& corners, float alpha, std::optional<Bounds> source,
                    float sheet_width) override;
    void draw_text(TextOptions const& options, Transform const& transform, Color color) override;
    void push_clip(Bounds rect) override;
    void pop_clip() override;

  private:
    void log(std::string const& line) const;
    bool package_has(std::string const& file) const;
    TextureEntry* text_entry(TextOptions const& options);
    TextureEntry* image_entry(std::string const& asset);
    void render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors, SDL_Texture* texture,
                     std::array<SDL_FPoint, 4> const& uv);
    bool clipped_away() const { return !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0); }
    void apply_clip();
    SDL_Texture* make_texture(SDL_Surface* surface, SDL_ScaleMode scale_mode);

    RendererSetup m_setup;
    float m_scale = 1;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    FontLibrary m_fonts;
    std::map<TextKey, TextureEntry> m_texts;
    std::map<std::string, TextureEntry> m_images; // a null texture: the file is missing (logged once)
    std::vector<SDL_Rect> m_clips;
    uint64_t m_frame = 0;
};

SdlRenderer::SdlRenderer(RendererSetup setup)
    : m_setup(std::move(setup)), m_scale(m_setup.scale > 0 ? m_setup.scale : 1),
      m_fonts(m_setup.package_dir, m_setup.font_map, m_setup.log) {
    static bool const images_ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!images_ready)
        log(std::string("renderer: PNG support missing: ") + IMG_GetError());
    int width = std::max(1, static_cast<int>(std::lround(m_setup.content_width * m_scale)));
    int height = std::max(1, static_cast<int>(std::lround(m_setup.content_height * m_scale)));
    if (m_setup.window) {
        m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_SOFTWARE);
        if (m_renderer)
            SDL_RenderSetLogicalSize(m_renderer, width, height);
    } else {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (m_surface)
            m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    if (m_renderer)
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    else
        log(std::string("renderer: cannot draw: ") + SDL_GetError());
    live_renderers().push_back(this);
}

SdlRenderer::~SdlRenderer() {
    std::erase(live_renderers(), this);
    for (auto& [key, entry] : m_texts)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : m_images)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void SdlRenderer::log(std::string const& line) const {
    if (m_setup.log)
        m_setup.log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SdlRenderer::begin_frame(Color background) {
    ++m_frame;
    if (m_frame % text_lifetime_frames == 0) {
        std::erase_if(m_texts, [this](auto& item) {
            if (item.second.last_used + text_lifetime_frames >= m_frame)
                return false;
            if (item.second.texture)
                SDL_DestroyTexture(item.second.texture);
            return true;
        });
    }
    m_clips.clear();
    if (!m_renderer)
        return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_Color color = to_sdl(background);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::end_frame() {
    if (!m_renderer)
        return;
    if (m_setup.window)
        SDL_RenderPresent(m_renderer);
    else
        SDL_RenderFlush(m_renderer);
}

bool SdlRenderer::save_png(std::filesystem::path const& file) {
    if (!m_renderer)
        return false;
    SDL_RenderFlush(m_renderer);
    SDL_Surface* shot = m_surface;
    if (!m_surface) {
        // The read-back covers the viewport in window pixels: the logical size times the render scale.
        SDL_Rect viewport{};
        float x_scale = 1, y_scale = 1;
        SDL_RenderGetViewport(m_renderer, &viewport);
        SDL_RenderGetScale(m_renderer, &x_scale, &y_scale);
        int width = static_cast<int>(viewport.w * x_scale), height = static_cast<int>(viewport.h * y_scale);
        shot = width > 0 && height > 0
                   ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                   : nullptr;
        if (!shot)
            return false;
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) !=
            0) {
            SDL_FreeSurface(shot);
            return false;
        }
    }
    auto temporary = file;
    temporary += ".part";
    bool saved = IMG_SavePNG(shot, temporary.c_str()) == 0;
    if (shot != m_surface)
        SDL_FreeSurface(shot);
    std::error_code error;
    if (saved)
        std::filesystem::rename(temporary, file, error);
    if (!saved || error) {
        std::filesystem::remove(temporary, error);
        log("renderer: cannot save " + file.string());
        return false;
    }
    return true;
}

SDL_Texture* SdlRenderer::make_texture(SDL_Surface* surface, SDL_ScaleMode scale_mode) {
    if (!m_renderer)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, scale_mode);
    }
    return texture;
}

TextureEntry* SdlRenderer::text_entry(TextOptions const& options) {
    int pixel_size = std::max(1, static_cast<int>(std::lround(options.font_size * m_scale)));
    TTF_Font* font = m_fonts.open(options.font, pixel_size);
    if (!font)
        return nullptr;
    int wrap = options.width > 0 ? std::max(1, static_cast<int>(std::lround(options.width * m_scale))) : 0;
    TextKey key{options.font, pixel_size, options.text, wrap, options.align};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TextureEntry entry;
        entry.height = TTF_FontHeight(font);
        if (!options.text.empty()) {
            TTF_SetFontWrappedAlign(font, wrapped_align(options.align));
            // White, so that one texture serves every colour through the vertex colours.
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, options.text.c_str(),
                                                                  SDL_Color{255, 255, 255, 255}, wrap);
            if (surface) {
                entry.width = surface->w;
                entry.height = surface->h;
                entry.texture = make_texture(surface, SDL_ScaleModeNearest);
                SDL_FreeSurface(surface);
            }
        }
        it = m_texts.emplace(std::move(key), entry).first;
    }
    it->second.last_used = m_frame;
    return &it->second;
}

Size SdlRenderer::measure_text(TextOptions const& options) {
    TextureEntry const* entry = text_entry(options);
    if (!entry)
        return {};
    return {options.width > 0 ? options.width : entry->width / m_scale, entry->height / m_scale};
}

void SdlRenderer::draw_text(TextOptions const& options, Transform const& transform, Color color) {
    if (!m_renderer || clipped_away())
        return;
    TextureEntry const* entry = text_entry(options);
    if (!entry || !entry->texture)
        return;
    float width = entry->width / m_scale, height = entry->height / m_scale;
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
    Quad corners = {place.apply({left, 0}), place.apply({left + width, 0}),
                    place.apply({left + width, height}), place.apply({left, height})};
    SDL_Color tint = to_sdl(color);
    render_quad(corners, {tint, tint, tint, tint}, entry->texture, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
}

bool SdlRenderer::package_has(std::string const& file) const {
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(m_setup.package_dir / file, error);
}

bool SdlRenderer::has_image(std::string const& asset) {
    auto exists = [this](std::string const& file) { return package_has(file); };
    return exists(choose_image_variant(asset, 3, exists));
}

TextureEntry* SdlRenderer::image_entry(std::string const& asset) {
    auto it = m_images.find(asset);
    if (it != m_images.end())
        return &it->second;
    TextureEntry entry;
    std::string file =
        choose_image_variant(asset, m_scale, [this](std::string const& name) { return package_has(name); });
    if (SDL_Surface* surface = package_has(file) ? IMG_Load((m_setup.package_dir / file).c_str()) : nullptr) {
        entry.width = surface->w;
        entry.height = surface->h;
        entry.texture = make_texture(surface, SDL_ScaleModeLinear);
        SDL_FreeSurface(surface);
    } else {
        log("images: cannot load \"" + asset + "\"");
    }
    return &m_images.emplace(asset, entry).first->second;
}

void SdlRenderer::draw_image(std::string const& asset, Quad const& corners, float alpha,
                             std::optional<Bounds> source, float sheet_width) {
    if (!m_renderer || clipped_away())
        return;
    TextureEntry const* entry = image_entry(asset);
    if (!entry->texture || entry->width <= 0 || entry->height <= 0)
        return;
    std::array<SDL_FPoint, 4> uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    if (source && sheet_width > 0) {
        // Sheet units to file pixels: the file may be a larger variant of the sheet.
        float pixels_per_unit = entry->width / sheet_width;
        float u0 = source->left * pixels_per_unit / entry->width,
              u1 = source->right * pixels_per_unit / entry->width;
        float v0 = source->top * pixels_per_unit / entry->height,
              v1 = source->bottom * pixels_per_unit / entry->height;
        uv = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
    }
    SDL_Color tint = to_sdl(white(alpha));
    render_quad(corners, {tint, tint, tint, tint}, entry->texture, uv);
}

void SdlRenderer::fill_quad(Quad const& corners, Color top, Color bottom) {
    if (!m_renderer || clipped_away() || (top.a <= 0 && bottom.a <= 0))
        return;
    SDL_Color upper = to_sdl(top), lower = to_sdl(bottom);
    render_quad(corners, {upper, upper, lower, lower}, nullptr, {});
}

void SdlRenderer::render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors,
                              SDL_Texture* texture, std::array<SDL_FPoint, 4> const& uv) {
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = {{corners[i].x * m_scale, corners[i].y * m_scale}, colors[i], uv[i]};
    static int const indices[] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
}

void SdlRenderer::push_clip(Bounds rect) {
    int left = static_cast<int>(std::lround(rect.left * m_scale));
    int top = static_cast<int>(std::lround(rect.top * m_scale));
    SDL_Rect device{left, top, static_cast<int>(std::lround(rect.right * m_scale)) - left,
                    static_cast<int>(std::lround(rect.bottom * m_scale)) - top};
    if (device.w <= 0 || device.h <= 0)
        device = {0, 0, 0, 0};
    else if (!m_clips.empty() && !SDL_IntersectRect(&m_clips.back(), &device, &device))
        device = {0, 0, 0, 0};
    m_clips.push_back(device);
    apply_clip();
}

void SdlRenderer::pop_clip() {
    if (!m_clips.empty())
        m_clips.pop_back();
    apply_clip();
}

void SdlRenderer::apply_clip() {
    // An empty clip is not handed to SDL (which may read it as "no clip"); drawing is skipped instead.
    if (m_renderer && !clipped_away())
        SDL_RenderSetClipRect(m_renderer, m_clips.empty() ? nullptr : &m_clips.back());
}

} // namespace

std::unique_ptr<Renderer> Renderer::create(RendererSetup setup) {
    return std::make_unique<SdlRenderer>(std::move(setup));
}

Renderer* Renderer::current() {
    return live_renderers().empty() ? nullptr : live_renderers().back();
}

} // namespace platform
