#include "platform/draw/image.h"
#include "platform/draw/png_image.h"
#include "platform/draw/renderer.h"
#include "platform/draw/sdl_color.h"
#include "platform/draw/sdl_renderer.h"
#include "platform/draw/start_warmup.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <tuple>
#include <vector>

namespace platform {

namespace {

std::vector<Renderer*>& live_renderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

} // namespace

SdlRenderer::SdlRenderer(RendererSetup setup)
    : m_setup(std::move(setup)), m_scale(m_setup.scale > 0 ? m_setup.scale : 1),
      m_fonts(m_setup.package_dir, m_setup.font_map, m_setup.log) {
    m_fonts.on_glyph_missing = m_setup.on_glyph_missing;
    m_fonts.set_warmup(m_setup.warmup);
    if (m_setup.window) {
        m_recording = true;
        m_fonts.start_recording();
        m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_ACCELERATED);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_SOFTWARE);
    }
    set_up_target();
    live_renderers().push_back(this);
}

void SdlRenderer::set_up_target() {
    int width = std::max(1, static_cast<int>(std::lround(m_setup.content_width * m_scale)));
    int height = std::max(1, static_cast<int>(std::lround(m_setup.content_height * m_scale)));
    m_draw.reset();
    if (m_setup.window) {
        int out_width = 0, out_height = 0;
        // A window whose size was rounded to whole pixels (a page's canvas) may be a pixel off the
        // content's: drawn at the window's own size, as a logical size of other proportions would leave
        // the last column or row of pixels empty.
        if (m_renderer && SDL_GetRendererOutputSize(m_renderer, &out_width, &out_height) == 0 &&
            std::abs(out_width - width) <= 2 && std::abs(out_height - height) <= 2) {
            width = out_width;
            height = out_height;
        }
        if (m_renderer)
            SDL_RenderSetLogicalSize(m_renderer, width, height);
    } else {
        // The offscreen renderer draws into its surface alone: a new size takes a new pair, and its
        // textures go with the old one.
        m_texts.clear();
        m_images.clear();
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
        m_renderer = nullptr;
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (m_surface)
            m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    if (m_renderer)
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    else
        log(std::string("renderer: cannot draw: ") + SDL_GetError());
    m_draw =
        std::make_unique<SdlDrawList>(m_renderer, SDL_Rect{0, 0, width, height}, m_surface, m_setup.window);
}

void SdlRenderer::set_content_size(float content_width, float content_height) {
    if (content_width == m_setup.content_width && content_height == m_setup.content_height)
        return;
    m_setup.content_width = content_width;
    m_setup.content_height = content_height;
    set_up_target();
}

SdlRenderer::~SdlRenderer() {
    // The warm-up's workers stop before the font library closes its faces.
    m_fonts.set_warmup(nullptr);
    m_setup.warmup.reset();
    std::erase(live_renderers(), this);
    m_texts.clear();
    m_images.clear();
    m_draw.reset();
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
    m_frame_start = m_uses;
    m_draw->begin(to_sdl(background));
}

// One pixel more on each side: the rasteriser rounds its corners.
SDL_FRect SdlRenderer::quad_bounds(Quad const& corners) const {
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (auto const& corner : corners) {
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
    return {left * m_scale - 1, top * m_scale - 1, (right - left) * m_scale + 2,
            (bottom - top) * m_scale + 2};
}

void SdlRenderer::end_frame() {
    if (!m_renderer)
        return;
    m_draw->flush();
    if (m_setup.window)
        SDL_RenderPresent(m_renderer);
    else
        SDL_RenderFlush(m_renderer);
}

bool SdlRenderer::save_png(std::filesystem::path const& file) {
    if (!m_renderer)
        return false;
    m_draw->flush();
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
    RgbaPixels pixels;
    pixels.width = shot->w;
    pixels.height = shot->h;
    pixels.bytes.resize(std::size_t(shot->w) * std::size_t(shot->h) * 4);
    bool converted = SDL_ConvertPixels(shot->w, shot->h, shot->format->format, shot->pixels, shot->pitch,
                                       SDL_PIXELFORMAT_RGBA32, pixels.bytes.data(), shot->w * 4) == 0;
    if (shot != m_surface)
        SDL_FreeSurface(shot);
    auto temporary = file;
    temporary += ".part";
    bool saved = converted && write_png(temporary, pixels);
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

std::optional<RgbaPixels> SdlRenderer::decode_image(std::string const& file) {
    std::optional<RgbaPixels> pixels = m_setup.warmup ? m_setup.warmup->take_image(file) : std::nullopt;
    if (!pixels)
        pixels = read_png(m_setup.package_dir / file);
    if (pixels && m_recording)
        m_decoded.push_back(file);
    return pixels;
}

WarmupPlan SdlRenderer::end_warmup() {
    WarmupPlan plan;
    if (m_recording) {
        plan.faces = m_fonts.end_recording();
        plan.images = std::move(m_decoded);
    }
    m_recording = false;
    m_decoded.clear();
    m_fonts.set_warmup(nullptr);
    m_setup.warmup.reset();
    return plan;
}

std::optional<uint64_t> SdlRenderer::queued_since() const {
    if (m_draw->empty())
        return std::nullopt;
    return m_frame_start;
}

bool SdlRenderer::package_has(std::string const& file) const {
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(m_setup.package_dir / file, error);
}

void SdlRenderer::package_changed() {
    ++m_package_changes;
    m_fonts.reopen();
    m_texts.clear();
    m_images.forget_misses();
}

bool SdlRenderer::has_image(std::string const& asset) {
    auto exists = [this](std::string const& file) { return package_has(file); };
    return exists(choose_image_variant(asset, 3, exists));
}

TextureEntry* SdlRenderer::image_entry(std::string const& asset) {
    if (TextureEntry* cached = m_images.find(asset)) {
        cached->last_used = ++m_uses;
        return cached;
    }
    TextureEntry entry;
    entry.last_used = ++m_uses;
    std::string file =
        choose_image_variant(asset, m_scale, [this](std::string const& name) { return package_has(name); });
    auto pixels = package_has(file) ? decode_image(file) : std::nullopt;
    if (SDL_Surface* surface =
            pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels->bytes.data(), pixels->width, pixels->height,
                                                        32, pixels->width * 4, SDL_PIXELFORMAT_RGBA32)
                   : nullptr) {
        entry.width = surface->w;
        entry.height = surface->h;
        entry.texture = make_texture(surface, SDL_ScaleModeLinear);
        SDL_FreeSurface(surface);
    } else {
        log("images: cannot load \"" + asset + "\"");
    }
    entry.key_bytes = sizeof(TextureEntry) + 2 * asset.size() + 128;
    return m_images.add(asset, entry, queued_since());
}

void SdlRenderer::draw_image(std::string const& asset, Quad const& corners, float alpha,
                             std::optional<Bounds> source, float sheet_width) {
    if (!m_renderer || m_draw->clipped_away() || !m_draw->shows(quad_bounds(corners)))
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
    if (!m_renderer || m_draw->clipped_away() || (top.a <= 0 && bottom.a <= 0))
        return;
    SDL_Color upper = to_sdl(top), lower = to_sdl(bottom);
    bool one_colour =
        std::tie(upper.r, upper.g, upper.b, upper.a) == std::tie(lower.r, lower.g, lower.b, lower.a);
    bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                   corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                   corners[0].x < corners[1].x && corners[0].y < corners[3].y;
    if (one_colour && upper.a == 255 && upright) {
        // What SDL's software renderer makes of such a quad, without its per-pixel blending.
        DrawCommand command;
        command.kind = DrawCommand::Kind::opaque_rect;
        command.color = upper;
        float left = corners[0].x * m_scale, top_edge = corners[0].y * m_scale;
        command.rect = {left, top_edge, corners[1].x * m_scale - left, corners[3].y * m_scale - top_edge};
        m_draw->queue(command, command.rect);
        return;
    }
    render_quad(corners, {upper, upper, lower, lower}, nullptr, {});
}

void SdlRenderer::render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors,
                              SDL_Texture* texture, std::array<SDL_FPoint, 4> const& uv) {
    DrawCommand command;
    command.texture = texture;
    for (int i = 0; i < 4; ++i)
        command.vertices[i] = {{corners[i].x * m_scale, corners[i].y * m_scale}, colors[i], uv[i]};
    m_draw->queue(command, quad_bounds(corners));
}

void SdlRenderer::push_clip(Bounds rect) {
    int left = static_cast<int>(std::lround(rect.left * m_scale));
    int top = static_cast<int>(std::lround(rect.top * m_scale));
    SDL_Rect device{left, top, static_cast<int>(std::lround(rect.right * m_scale)) - left,
                    static_cast<int>(std::lround(rect.bottom * m_scale)) - top};
    m_draw->push_clip(device);
}

void SdlRenderer::pop_clip() {
    m_draw->pop_clip();
}

std::unique_ptr<Renderer> Renderer::create(RendererSetup setup) {
    return std::make_unique<SdlRenderer>(std::move(setup));
}

Renderer* Renderer::current() {
    return live_renderers().empty() ? nullptr : live_renderers().back();
}

} // namespace platform
