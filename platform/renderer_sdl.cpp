/*
 * Turns drawing calls in content units into SDL rendering in device pixels, for a window or an
 * offscreen surface. begin_frame starts a command list with a clear; fills, images and texts
 * become commands that queue tests against the current clip and appends. flush, run by end_frame
 * and save_png, leaves out hidden commands and plays the others in order. Queued commands hold
 * plain pointers to textures owned by the text and image caches, so trimming spares what the
 * pending frame has used until the list is empty again.
 */
#include "platform/font_library.h"
#include "platform/image.h"
#include "platform/png_image.h"
#include "platform/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

namespace platform {

namespace {

// Renderers in order of construction. current() returns the last, so destroying the newest makes
// the one before it current again. The list is a local static so that it exists by the time the
// first renderer registers.
std::vector<Renderer*>& live_renderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// Clamping comes before the cast, or a value above 1 would wrap round in eight bits. 0.5 gives
// 127.5, which rounds to 128; 1.2 gives 255.
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}
SDL_Color to_sdl(Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// A cached text or image. Copying an entry copies the plain texture pointer, so the entry does not
// free it: trim_cache and the renderer's destructor do.
struct TextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // pixels
    uint64_t last_used = 0;
    std::size_t key_bytes = 0; // what the entry's key and node hold besides the pixels
    // Added to the cache's total on insertion and subtracted on removal, so the size and texture
    // must stay unchanged in between or the total drifts. A 100 by 20 texture counts 8000 bytes
    // beside the key; an entry without a texture counts the key alone, even though it has a width
    // and height.
    std::size_t bytes() const {
        return key_bytes + (texture ? std::size_t(width) * std::size_t(height) * 4 : 0);
    }
};

// A text is rasterised in its colour, so that drawing it is SDL's plain alpha blit; the alpha is applied
// when drawing. A colour of 0 alpha stands for measuring alone: a size without a texture.
struct TextKey {
    std::string font;
    int pixel_size = 0;
    std::string text;
    // In device pixels; 0 breaks lines at newlines alone.
    int wrap = 0;
    TextAlign align = TextAlign::left;
    // Holds no alpha, so a text that fades keeps using one texture.
    Uint32 rgb = 0;
    // Measuring uses black as its colour. Without this flag a black text would find the size-only
    // entry and have no texture to draw.
    bool measure_only = false;
    // Whatever changes the pixels or the size has to appear in both ties, in the same order; a
    // field left out would let two different texts share one entry.
    bool operator<(TextKey const& other) const {
        return std::tie(font, pixel_size, text, wrap, align, rgb, measure_only) <
               std::tie(other.font, other.pixel_size, other.text, other.wrap, other.align, other.rgb,
                        other.measure_only);
    }
};

// What a frame draws, kept until the frame ends so that drawing hidden beneath later opaque rectangles
// can be left out.
struct DrawCommand {
    // clear fills the whole target, opaque_rect overwrites its pixels without blending and may
    // hide earlier commands, and geometry is a blended quad with or without a texture.
    enum class Kind { clear, opaque_rect, geometry };
    Kind kind = Kind::geometry;
    // Has a meaning when clipped is set; otherwise the whole device area is the limit.
    SDL_Rect clip{};
    bool clipped = false;
    SDL_Rect reach{}; // device pixels it may touch, clip included
    SDL_FRect rect{}; // opaque_rect
    SDL_Color color{};
    SDL_Texture* texture = nullptr;
    // Clockwise from the top-left, as in Renderer::Quad. The triangle indices in flush and the
    // upright test in fold_translucent_fills depend on this order.
    std::array<SDL_Vertex, 4> vertices{};
};

// Shared edges count as inside, so a rectangle is inside itself.
bool inside(SDL_Rect const& inner, SDL_Rect const& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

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

// The implementation that Renderer::create builds. Copying is ruled out because the object owns
// SDL resources through plain pointers and live_renderers holds its address.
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
    CacheUse cache_use() const override { return {m_text_bytes, m_image_bytes}; }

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
    template <typename Key>
    void trim_cache(std::map<Key, TextureEntry>& cache, std::size_t& bytes, std::size_t limit,
                    TextureEntry const* keep);
    void render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors, SDL_Texture* texture,
                     std::array<SDL_FPoint, 4> const& uv);
    // push_clip stores an empty result as a zero-sized rectangle, which makes the drawing methods
    // return before they do any work.
    bool clipped_away() const { return !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0); }
    // The device pixels a quad may touch, and whether any of them is on screen inside the clip.
    SDL_Rect reach(SDL_FRect const& bounds) const;
    SDL_FRect quad_bounds(Quad const& corners) const;
    bool shows(SDL_FRect const& bounds) const;
    void queue(DrawCommand command, SDL_FRect const& bounds);
    void flush();
    std::optional<SDL_Rect> surely_set(DrawCommand const& command) const;
    void fold_translucent_fills();
    std::optional<SDL_Color> blended(SDL_Color base, SDL_Color over);
    SDL_Texture* make_texture(SDL_Surface* surface, SDL_ScaleMode scale_mode);

    // Must stay declared before m_scale and m_fonts. Members are initialised in declaration order,
    // and both read m_setup after the constructor's parameter has been moved from.
    RendererSetup m_setup;
    float m_scale = 1;
    // Created when there is no window. It holds the frame's pixels, which save_png reads directly.
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    FontLibrary m_fonts;
    std::map<TextKey, TextureEntry> m_texts;
    std::map<std::string, TextureEntry> m_images; // a null texture: the file is missing (logged once)
    std::size_t m_text_bytes = 0, m_image_bytes = 0;
    // An entry is already cut to the one below it and to the screen, so the last one alone is the
    // clip in force.
    std::vector<SDL_Rect> m_clips;
    std::vector<DrawCommand> m_commands;
    // A one-pixel software target of the frame's format: it blends a colour exactly as the frame would.
    SDL_Surface* m_probe_surface = nullptr;
    SDL_Renderer* m_probe = nullptr;
    // Results of blended, keyed by the packed base colour and then the packed colour laid over it.
    std::map<std::pair<Uint32, Uint32>, SDL_Color> m_blends;
    // The whole frame, at least one pixel each way. It serves as the clip when none is pushed.
    SDL_Rect m_device{};
    uint64_t m_uses = 0;        // counts cache look-ups: the age of an entry
    uint64_t m_frame_start = 0; // m_uses when the frame being queued began
};

SdlRenderer::SdlRenderer(RendererSetup setup)
    : m_setup(std::move(setup)), m_scale(m_setup.scale > 0 ? m_setup.scale : 1),
      m_fonts(m_setup.package_dir, m_setup.font_map, m_setup.log) {
    // The default 320 by 568 units at scale 2 make 640 by 1136 pixels. The lower bound of 1 keeps
    // a tiny or zero content size from asking SDL for an empty surface.
    int width = std::max(1, static_cast<int>(std::lround(m_setup.content_width * m_scale)));
    int height = std::max(1, static_cast<int>(std::lround(m_setup.content_height * m_scale)));
    m_device = {0, 0, width, height};
    if (m_setup.window) {
        m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_ACCELERATED);
        // Without an accelerated renderer the window is still drawn in software. This also decides
        // whether blended can work, since it accepts the software renderer alone.
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_setup.window, -1, SDL_RENDERER_SOFTWARE);
        if (m_renderer)
            SDL_RenderSetLogicalSize(m_renderer, width, height);
    } else {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (m_surface)
            m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    // Blending is the resting state: flush switches it off around an opaque rectangle and then
    // restores it. With no renderer the object remains usable for measuring texts, while the
    // drawing methods return early.
    if (m_renderer)
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    else
        log(std::string("renderer: cannot draw: ") + SDL_GetError());
    live_renderers().push_back(this);
}

// The order matters. Textures go before the renderer, because SDL frees a renderer's remaining
// textures with it and the cached pointers would dangle. The surfaces go after the renderers that
// draw into them. SDL_FreeSurface accepts null, so the probe's surface needs no test.
SdlRenderer::~SdlRenderer() {
    std::erase(live_renderers(), this);
    for (auto& [key, entry] : m_texts)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : m_images)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    if (m_probe)
        SDL_DestroyRenderer(m_probe);
    SDL_FreeSurface(m_probe_surface);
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
    // Cache look-ups raise m_uses before storing it, so entries used from here on have a last_used
    // above this mark. trim_cache tells the frame's textures by that.
    m_frame_start = m_uses;
    m_clips.clear();
    // Commands of a frame that was not flushed are dropped, and clips left pushed do not carry
    // over.
    m_commands.clear();
    if (!m_renderer)
        return;
    DrawCommand clear;
    // The clear comes first and reaches the whole device, so it is the bottom layer both for
    // hiding and for folding translucent fills.
    clear.kind = DrawCommand::Kind::clear;
    clear.color = to_sdl(background);
    clear.reach = m_device;
    m_commands.push_back(clear);
}

// Rounds outwards, so a partly touched pixel counts as touched. An x of 1.5 with a width of 2
// spans 1.5 to 3.5 and gives pixels 1 up to 4, a width of 3.
SDL_Rect SdlRenderer::reach(SDL_FRect const& bounds) const {
    SDL_Rect pixels{static_cast<int>(std::floor(bounds.x)), static_cast<int>(std::floor(bounds.y)), 0, 0};
    pixels.w = static_cast<int>(std::ceil(bounds.x + bounds.w)) - pixels.x;
    pixels.h = static_cast<int>(std::ceil(bounds.y + bounds.h)) - pixels.y;
    return pixels;
}

// One pixel more on each side: the rasteriser rounds its corners.
SDL_FRect SdlRenderer::quad_bounds(Quad const& corners) const {
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (auto const& corner : corners) {
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
    // A quad from x 10 to 60 at scale 2 covers 20 to 120, which becomes a left of 19 and a width
    // of 102.
    return {left * m_scale - 1, top * m_scale - 1, (right - left) * m_scale + 2,
            (bottom - top) * m_scale + 2};
}

// Applies the same test as queue, but ahead of the costly work, so that draw_text and draw_image
// can return before rasterising or loading anything.
bool SdlRenderer::shows(SDL_FRect const& bounds) const {
    SDL_Rect pixels = reach(bounds);
    return SDL_HasIntersection(&pixels, m_clips.empty() ? &m_device : &m_clips.back());
}

void SdlRenderer::queue(DrawCommand command, SDL_FRect const& bounds) {
    SDL_Rect pixels = reach(bounds);
    // Clips lie within the screen (push_clip), so one test covers both.
    if (!m_clips.empty()) {
        // The clip is copied into the command because m_clips may have been popped by the time
        // flush runs.
        command.clipped = true;
        command.clip = m_clips.back();
    }
    // What lies wholly outside is dropped here. For the rest, reach keeps the visible part alone,
    // so a command can be hidden by a cover that leaves its clipped-off part bare.
    if (!SDL_IntersectRect(&pixels, command.clipped ? &command.clip : &m_device, &pixels))
        return;
    command.reach = pixels;
    m_commands.push_back(command);
}

// Later opaque rectangles hide what lies wholly beneath one of them; the rest is drawn in order.
void SdlRenderer::flush() {
    if (!m_renderer || m_commands.empty())
        return;
    // Commands are compared with the covers found so far, so a limit on covers keeps the cost in
    // proportion to the number of commands.
    constexpr std::size_t max_covers = 16;
    std::vector<SDL_Rect> covers;
    std::vector<bool> hidden(m_commands.size(), false);
    // Covers are exact in device pixels only while SDL does not scale the frame into the window.
    float x_scale = 1, y_scale = 1;
    SDL_Rect viewport{};
    SDL_RenderGetScale(m_renderer, &x_scale, &y_scale);
    SDL_RenderGetViewport(m_renderer, &viewport);
    // When this is false nothing is folded and the search for covers below does not run, so the
    // commands are drawn in plain order.
    bool unscaled = x_scale == 1 && y_scale == 1 && viewport.x == 0 && viewport.y == 0;
    // Folding comes before the search for covers because the opaque rectangles it makes can serve
    // as covers themselves.
    if (unscaled)
        fold_translucent_fills();
    // Runs from the last command to the first, so the covers hold later commands and nothing is
    // hidden by what was drawn before it. A hidden rectangle is not added, since the cover that
    // hides it already does its work.
    for (std::size_t i = unscaled ? m_commands.size() : 0; i-- > 0;) {
        auto const& command = m_commands[i];
        hidden[i] = std::any_of(covers.begin(), covers.end(),
                                [&](SDL_Rect const& cover) { return inside(command.reach, cover); });
        if (hidden[i] || command.kind != DrawCommand::Kind::opaque_rect || covers.size() >= max_covers)
            continue;
        if (auto cover = surely_set(command))
            covers.push_back(*cover);
    }
    std::optional<SDL_Rect> clip;
    // False until this pass has set a clip, because SDL still holds whatever the previous flush
    // left. After that, commands with an equal clip skip the SDL call.
    bool clip_set = false;
    static int const indices[] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        if (hidden[i])
            continue;
        auto const& command = m_commands[i];
        std::optional<SDL_Rect> wanted;
        if (command.clipped)
            wanted = command.clip;
        bool same = clip_set && clip.has_value() == wanted.has_value() &&
                    (!wanted || SDL_RectEquals(&*clip, &*wanted));
        // SDL_RenderClear ignores the clip rectangle, so a clear needs none set.
        if (!same && command.kind != DrawCommand::Kind::clear) {
            SDL_RenderSetClipRect(m_renderer, wanted ? &*wanted : nullptr);
            clip = wanted;
            clip_set = true;
        }
        SDL_Color const& color = command.color;
        switch (command.kind) {
        case DrawCommand::Kind::clear:
            SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderClear(m_renderer);
            break;
        case DrawCommand::Kind::opaque_rect:
            // The colour is opaque, so writing it straight gives the same pixels as blending. The
            // blend mode is put back at once because untextured fills elsewhere rely on it.
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(m_renderer, &command.rect);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
            break;
        case DrawCommand::Kind::geometry:
            SDL_RenderGeometry(m_renderer, command.texture, command.vertices.data(), 4, indices, 6);
            break;
        }
    }
    // Once the list is empty, trim_cache may again drop textures used in this frame. It also lets
    // save_png flush in mid-frame without end_frame drawing the same commands twice.
    m_commands.clear();
}

// Puts red in the highest byte and alpha in the lowest, so opaque red is 0xFF0000FF. The value
// serves for comparing colours and as a key of m_blends.
Uint32 packed(SDL_Color color) {
    return Uint32(color.r) << 24 | Uint32(color.g) << 16 | Uint32(color.b) << 8 | color.a;
}

// The pixels a command surely sets to its one opaque colour.
std::optional<SDL_Rect> SdlRenderer::surely_set(DrawCommand const& command) const {
    if (command.kind == DrawCommand::Kind::clear)
        return m_device;
    // Truncation moves a negative coordinate towards zero instead of down, so such rectangles are
    // not taken as covers. For others, an x of 10.7 with a width of 5.9 sets pixels 10 up to 15.
    if (command.kind != DrawCommand::Kind::opaque_rect || command.rect.x < 0 || command.rect.y < 0)
        return std::nullopt;
    // SDL truncates the corner and the size.
    SDL_Rect cover{static_cast<int>(command.rect.x), static_cast<int>(command.rect.y),
                   std::max(1, static_cast<int>(command.rect.w)),
                   std::max(1, static_cast<int>(command.rect.h))};
    // Outside the clip nothing is written, so the cover shrinks to the clipped part, and a command
    // with no such part covers nothing.
    if (command.clipped && !SDL_IntersectRect(&cover, &command.clip, &cover))
        return std::nullopt;
    return cover;
}

// A translucent fill of one colour over pixels that all hold one opaque colour (a page fading in over its
// background) is an opaque fill of the blended colour: one write a pixel in place of a blend, and what it
// covers need not be drawn. Where something else lies beneath rows at its top or bottom (a text over the
// edge of a background), the rows in between are folded and those stay blended. Only fills on whole pixels
// qualify, where SDL's fill and its triangles set the same pixels.
void SdlRenderer::fold_translucent_fills() {
    // Holds the commands so far in their folded form, so a second translucent fill can be folded
    // onto the opaque result of the first. Extra room is reserved for the strips that a fold may
    // add.
    std::vector<DrawCommand> out;
    out.reserve(m_commands.size() + 8);
    for (auto const& command : m_commands) {
        auto const& v = command.vertices;
        bool one_colour = std::all_of(v.begin(), v.end(), [&](SDL_Vertex const& vertex) {
            return packed(vertex.color) == packed(v[0].color);
        });
        bool upright = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                       v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x &&
                       v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y;
        // The size limit keeps the later casts to int in range.
        auto whole = [](float value) { return value == std::floor(value) && std::abs(value) < 1e6f; };
        // Appended unchanged first, so that a continue further down simply leaves the fill as it
        // was. A successful fold takes it off again.
        out.push_back(command);
        if (command.kind != DrawCommand::Kind::geometry || command.texture || !one_colour || !upright ||
            v[0].color.a == 255 || !whole(v[0].position.x) || !whole(v[0].position.y) ||
            !whole(v[2].position.x) || !whole(v[2].position.y))
            continue;
        int const left = int(v[0].position.x), right = int(v[2].position.x);
        int const first_row = int(v[0].position.y), end_row = int(v[2].position.y);
        // Narrowed to the visible part: what lies beneath the clipped-off part does not matter for
        // the fold.
        SDL_Rect area{left, first_row, right - left, end_row - first_row};
        if (!SDL_IntersectRect(&area, command.clipped ? &command.clip : &m_device, &area))
            continue;
        int top = area.y, bottom = area.y + area.h;
        std::optional<SDL_Color> colour;
        // Goes down from the command just beneath the fill, narrowing the rows top to bottom until
        // one command sets them all. Take a fill over rows 0 to 100, a text reaching rows 90 to
        // 110 and a clear beneath: the text moves bottom to 90, and the clear then covers rows 0
        // to 90, which become opaque while 90 to 100 stay blended.
        for (std::size_t j = out.size() - 1; j-- > 0 && top < bottom;) {
            auto const& below = out[j];
            SDL_Rect band{area.x, top, area.w, bottom - top};
            if (!SDL_HasIntersection(&below.reach, &band))
                continue;
            auto set = surely_set(below);
            if (set && inside(band, *set)) {
                colour = blended(below.color, v[0].color);
                break;
            }
            // A command that overlaps the band without setting all of it makes its rows unusable.
            // At the upper or lower end those rows are cut off; in the middle the search ends with
            // no colour and the fill stays whole.
            int below_top = below.reach.y, below_bottom = below.reach.y + below.reach.h;
            if (below_top <= top)
                top = below_bottom;
            else if (below_bottom >= bottom)
                bottom = below_top;
            else
                break;
        }
        // No colour means that nothing suitable lay beneath or that blended could not give an
        // exact result; an empty band means the cuts used up all the rows.
        if (!colour || top >= bottom)
            continue;
        DrawCommand blend = out.back();
        out.pop_back();
        // Makes a copy of the fill that covers the given rows. Moving the vertices in y alone is
        // enough because the fill is upright and has one colour.
        auto strip = [&](int from, int to) {
            DrawCommand part = blend;
            part.vertices[0].position.y = part.vertices[1].position.y = float(from);
            part.vertices[2].position.y = part.vertices[3].position.y = float(to);
            // A row of slack on either side allows for the rasteriser's rounding, as quad_bounds
            // does, and the result is then cut to the clip. A strip with nothing visible is not
            // added.
            SDL_Rect pixels{area.x, std::max(from, area.y) - 1, area.w, 0};
            pixels.h = std::min(to, area.y + area.h) + 1 - pixels.y;
            if (SDL_IntersectRect(&pixels, blend.clipped ? &blend.clip : &m_device, &pixels)) {
                part.reach = pixels;
                out.push_back(part);
            }
        };
        // The upper strip, the opaque middle and the lower strip do not overlap, so no row is
        // blended twice.
        if (first_row < top)
            strip(first_row, top);
        DrawCommand fill = blend;
        fill.kind = DrawCommand::Kind::opaque_rect;
        // Keeps the fill's full width and leaves the sides to the clip, which was copied with the
        // command. reach gets the visible part.
        fill.rect = {float(left), float(top), float(right - left), float(bottom - top)};
        fill.color = *colour;
        fill.reach = {area.x, top, area.w, bottom - top};
        out.push_back(fill);
        if (bottom < end_row)
            strip(bottom, end_row);
    }
    m_commands = std::move(out);
}

// Finds the colour by letting SDL blend one pixel, since a formula of our own could differ by a
// rounding step and show as a seam beside the strips. Returns nothing when the frame's arithmetic
// cannot be matched, and the fill is then drawn blended as usual.
std::optional<SDL_Color> SdlRenderer::blended(SDL_Color base, SDL_Color over) {
    auto key = std::make_pair(packed(base), packed(over));
    if (auto it = m_blends.find(key); it != m_blends.end())
        return it->second;
    if (!m_probe) {
        // Only the software renderer's arithmetic is known to be the probe's.
        SDL_RendererInfo info{};
        // The offscreen surface knows its own format; a window's is asked for, since the probe
        // must round to the same channel depths as the frame.
        Uint32 format = m_surface ? m_surface->format->format : SDL_GetWindowPixelFormat(m_setup.window);
        if (SDL_GetRendererInfo(m_renderer, &info) != 0 || std::string_view(info.name) != "software" ||
            format == SDL_PIXELFORMAT_UNKNOWN)
            return std::nullopt;
        m_probe_surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, format);
        m_probe = m_probe_surface ? SDL_CreateSoftwareRenderer(m_probe_surface) : nullptr;
        if (!m_probe)
            return std::nullopt;
        SDL_SetRenderDrawBlendMode(m_probe, SDL_BLENDMODE_BLEND);
    }
    // A fade brings a new pair of colours with nearly every step, so the table is emptied at 256
    // entries. Losing them costs a repeated probe and nothing else.
    if (m_blends.size() >= 256)
        m_blends.clear();
    SDL_SetRenderDrawColor(m_probe, base.r, base.g, base.b, base.a);
    SDL_RenderClear(m_probe);
    static int const indices[] = {0, 1, 2, 0, 2, 3};
    // Reaches a pixel beyond the target on all sides, so that the single pixel lies well inside
    // the shape and away from the rounding of its edges.
    std::array<SDL_Vertex, 4> quad = {
        {{{-1, -1}, over, {}}, {{2, -1}, over, {}}, {{2, 2}, over, {}}, {{-1, 2}, over, {}}}};
    SDL_RenderGeometry(m_probe, nullptr, quad.data(), 4, indices, 6);
    // SDL batches its commands, so without this the pixel might be read before the blend has
    // happened.
    SDL_RenderFlush(m_probe);
    SDL_Color result{};
    SDL_GetRGBA(*static_cast<Uint32 const*>(m_probe_surface->pixels), m_probe_surface->format, &result.r,
                &result.g, &result.b, &result.a);
    return m_blends[key] = result;
}

void SdlRenderer::end_frame() {
    if (!m_renderer)
        return;
    flush();
    // Presenting shows the window's frame; offscreen, the flush makes sure that SDL's batched
    // commands have reached m_surface.
    if (m_setup.window)
        SDL_RenderPresent(m_renderer);
    else
        SDL_RenderFlush(m_renderer);
}

bool SdlRenderer::save_png(std::filesystem::path const& file) {
    if (!m_renderer)
        return false;
    flush();
    SDL_RenderFlush(m_renderer);
    // Offscreen, this is the frame's own surface and must not be freed here. With a window it is
    // replaced by a temporary one, which is freed on the paths below.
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
    // RGBA32 means the bytes in the order red, green, blue, alpha on any machine, with rows packed
    // at four bytes a pixel.
    bool converted = SDL_ConvertPixels(shot->w, shot->h, shot->format->format, shot->pixels, shot->pitch,
                                       SDL_PIXELFORMAT_RGBA32, pixels.bytes.data(), shot->w * 4) == 0;
    if (shot != m_surface)
        SDL_FreeSurface(shot);
    // The picture is written beside the target and then renamed, so a failed write leaves an
    // earlier file of that name as it was.
    auto temporary = file;
    temporary += ".part";
    bool saved = converted && write_png(temporary, pixels);
    std::error_code error;
    if (saved)
        std::filesystem::rename(temporary, file, error);
    if (!saved || error) {
        // Also clears away a partly written file. The error_code overload keeps a failing removal
        // from throwing.
        std::filesystem::remove(temporary, error);
        log("renderer: cannot save " + file.string());
        return false;
    }
    return true;
}

// Copies the surface's pixels, so the caller still owns the surface and frees it afterwards. Null
// when there is no renderer or SDL fails, which callers store as an entry without a texture.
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

// Drops the entries used longest ago once the total passes the limit. keep is the entry just
// inserted, to which the caller still holds a pointer; a new text entry has a last_used of 0 at
// this point and would otherwise go first. The total may stay above the limit when the pending
// frame needs more than that.
template <typename Key>
void SdlRenderer::trim_cache(std::map<Key, TextureEntry>& cache, std::size_t& bytes, std::size_t limit,
                             TextureEntry const* keep) {
    if (bytes <= limit)
        return;
    // Down to three quarters at once, so that trimming does not come back with every new entry. Textures
    // of the frame being queued stay until it is drawn.
    bool queued = !m_commands.empty();
    // Iterators are collected and sorted because the map is ordered by key, not by age. Erasing
    // one map entry leaves the iterators to the others valid.
    std::vector<typename std::map<Key, TextureEntry>::iterator> old;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (&it->second != keep && !(queued && it->second.last_used > m_frame_start))
            old.push_back(it);
    std::sort(old.begin(), old.end(),
              [](auto a, auto b) { return a->second.last_used < b->second.last_used; });
    for (auto it : old) {
        // With a limit of 4 MiB, removal goes on until at most 3 MiB are held.
        if (bytes <= limit / 4 * 3)
            break;
        bytes -= it->second.bytes();
        if (it->second.texture)
            SDL_DestroyTexture(it->second.texture);
        cache.erase(it);
    }
}

// Finds or makes the entry for a text; no colour asks for its size alone. Returns null when no
// font opens. The pointer should be used before the next look-up, since a later insertion may trim
// the entry it points to.
TextureEntry* SdlRenderer::text_entry(TextOptions const& options, std::optional<Color> color) {
    int pixel_size = std::max(1, static_cast<int>(std::lround(options.font_size * m_scale)));
    TTF_Font* font = m_fonts.open(options.font, pixel_size);
    if (!font)
        return nullptr;
    // A positive width stays at least one pixel after rounding, because 0 would switch wrapping
    // off.
    int wrap = options.width > 0 ? std::max(1, static_cast<int>(std::lround(options.width * m_scale))) : 0;
    SDL_Color rgb = to_sdl(color.value_or(black()));
    // The texture is rasterised opaque; draw_text applies the alpha through the vertex colours.
    rgb.a = 255;
    TextKey key{options.font, pixel_size,    options.text,
                wrap,         options.align, Uint32(rgb.r) << 16 | Uint32(rgb.g) << 8 | rgb.b,
                !color};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TextureEntry entry;
        // An empty text keeps the height of one line and a width of 0.
        entry.height = TTF_FontHeight(font);
        bool one_line = wrap == 0 && options.text.find('\n') == std::string::npos;
        if (!color && one_line && !options.text.empty()) {
            // The size SDL_ttf's wrapped rendering gives one line, without rasterising it.
            int height = 0;
            // The larger of the two heights keeps the measured size in step with the drawn one. If
            // SDL_ttf cannot size the text, the width is 0 and the font's height stays.
            if (TTF_SizeUTF8(font, options.text.c_str(), &entry.width, &height) == 0)
                entry.height = std::max(height, TTF_FontLineSkip(font));
            else
                entry.width = 0;
        } else if (!options.text.empty()) {
            // The alignment is a setting of the font and not of the call, so it is set before
            // rendering lest an earlier text's alignment apply.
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
        // Taken before the key is moved into the map, which may leave its strings empty.
        entry.key_bytes = sizeof(TextKey) + sizeof(TextureEntry) + key.font.size() + key.text.size() + 64;
        m_text_bytes += entry.bytes();
        it = m_texts.emplace(std::move(key), entry).first;
        trim_cache(m_texts, m_text_bytes, text_cache_limit, &it->second);
    }
    // Hits and new entries alike are marked as used now, which also puts them past m_frame_start.
    it->second.last_used = ++m_uses;
    return &it->second;
}

Size SdlRenderer::measure_text(TextOptions const& options) {
    TextureEntry const* entry = text_entry(options, std::nullopt);
    if (!entry)
        return {};
    // With a wrap width the text takes that whole width, however short its lines are. Otherwise
    // 101 pixels at scale 2 give 50.5 units.
    return {options.width > 0 ? options.width : entry->width / m_scale, entry->height / m_scale};
}

void SdlRenderer::draw_text(TextOptions const& options, Transform const& transform, Color color) {
    if (!m_renderer || clipped_away() || color.a <= 0)
        return;
    // Rasterising is the dear part: what the measured size puts off screen or outside the clip is left
    // alone (a pixel of slack each way for the rounding below).
    if (TextureEntry const* measured = text_entry(options, std::nullopt)) {
        SDL_FRect bounds = quad_bounds(text_corners(options, transform, measured->width, measured->height));
        if (!shows({bounds.x - 2, bounds.y - 2, bounds.w + 4, bounds.h + 4}))
            return;
    }
    TextureEntry const* entry = text_entry(options, color);
    if (!entry || !entry->texture)
        return;
    // SDL multiplies the texture by the vertex colour. White leaves the rasterised colour as it is
    // and brings in the alpha.
    SDL_Color tint = to_sdl(white(color.a));
    render_quad(text_corners(options, transform, entry->width, entry->height), {tint, tint, tint, tint},
                entry->texture, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
}

// Places the rasterised surface in the text's box. SDL_ttf has aligned the lines within the
// surface; the offset here aligns the surface within options.width.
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
        // The visible left edge is rounded, not the box's. With scale 2, tx 0 and left 29.25, the
        // edge at pixel 58.5 goes to 59, so tx becomes 0.25 and the text starts at 29.5 units.
        place.tx = std::round((place.tx + left) * m_scale) / m_scale - left;
        place.ty = std::round(place.ty * m_scale) / m_scale;
    }
    return {place.apply({left, 0}), place.apply({left + width, 0}), place.apply({left + width, height}),
            place.apply({left, height})};
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool SdlRenderer::package_has(std::string const& file) const {
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(m_setup.package_dir / file, error);
}

// Tests for the file alone, without decoding it. The chosen name is checked once more, so the
// answer rests on a file that is there.
bool SdlRenderer::has_image(std::string const& asset) {
    auto exists = [this](std::string const& file) { return package_has(file); };
    return exists(choose_image_variant(asset, 3, exists));
}

// Does not return null: an image that fails to load gets an entry without a texture, so later
// draws neither read the file nor log again while that entry stays cached.
TextureEntry* SdlRenderer::image_entry(std::string const& asset) {
    auto it = m_images.find(asset);
    if (it != m_images.end()) {
        it->second.last_used = ++m_uses;
        return &it->second;
    }
    TextureEntry entry;
    entry.last_used = ++m_uses;
    std::string file =
        choose_image_variant(asset, m_scale, [this](std::string const& name) { return package_has(name); });
    // The surface made below borrows these bytes without copying them, so pixels has to outlive
    // it. The texture has its own copy.
    auto pixels = package_has(file) ? read_png(m_setup.package_dir / file) : std::nullopt;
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
    m_image_bytes += entry.bytes();
    it = m_images.emplace(asset, entry).first;
    trim_cache(m_images, m_image_bytes, image_cache_limit, &it->second);
    return &it->second;
}

void SdlRenderer::draw_image(std::string const& asset, Quad const& corners, float alpha,
                             std::optional<Bounds> source, float sheet_width) {
    // Comes before image_entry, so an image that is off screen or outside the clip is not loaded.
    if (!m_renderer || clipped_away() || !shows(quad_bounds(corners)))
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
    // A gradient with one transparent end still has something to draw, so both alphas must be 0 to
    // skip it.
    if (!m_renderer || clipped_away() || (top.a <= 0 && bottom.a <= 0))
        return;
    SDL_Color upper = to_sdl(top), lower = to_sdl(bottom);
    bool one_colour =
        std::tie(upper.r, upper.g, upper.b, upper.a) == std::tie(lower.r, lower.g, lower.b, lower.a);
    // Holds for quads that are neither turned, mirrored nor empty; the others go through
    // render_quad.
    bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                   corners[2].y == corners[3].y && corners[3].x == corners[0].x &&
                   corners[0].x < corners[1].x && corners[0].y < corners[3].y;
    // Opacity is judged after rounding to eight bits, so an alpha of 0.999 becomes 255 and counts
    // as opaque.
    if (one_colour && upper.a == 255 && upright) {
        // What SDL's software renderer makes of such a quad, without its per-pixel blending.
        DrawCommand command;
        command.kind = DrawCommand::Kind::opaque_rect;
        command.color = upper;
        float left = corners[0].x * m_scale, top_edge = corners[0].y * m_scale;
        command.rect = {left, top_edge, corners[1].x * m_scale - left, corners[3].y * m_scale - top_edge};
        queue(command, command.rect);
        return;
    }
    // The corners run clockwise from the top-left, so the first two take the upper colour and the
    // last two the lower one, and SDL interpolates between them.
    render_quad(corners, {upper, upper, lower, lower}, nullptr, {});
}

// Common path for textured and gradient quads: scales the corners to device pixels and queues them
// with the widened bounds. The texture pointer is borrowed from a cache.
void SdlRenderer::render_quad(Quad const& corners, std::array<SDL_Color, 4> const& colors,
                              SDL_Texture* texture, std::array<SDL_FPoint, 4> const& uv) {
    DrawCommand command;
    command.texture = texture;
    for (int i = 0; i < 4; ++i)
        command.vertices[i] = {{corners[i].x * m_scale, corners[i].y * m_scale}, colors[i], uv[i]};
    queue(command, quad_bounds(corners));
}

void SdlRenderer::push_clip(Bounds rect) {
    // The edges are rounded first and the size is taken from them, so neighbouring clips share an
    // edge. At scale 2, 10.3 to 20.3 gives 21 to 41, and a clip that starts at 20.3 begins at 41.
    int left = static_cast<int>(std::lround(rect.left * m_scale));
    int top = static_cast<int>(std::lround(rect.top * m_scale));
    SDL_Rect device{left, top, static_cast<int>(std::lround(rect.right * m_scale)) - left,
                    static_cast<int>(std::lround(rect.bottom * m_scale)) - top};
    // Within the screen too, so that a clip off screen (the closed menu's) hides all it holds.
    SDL_Rect const& outer = m_clips.empty() ? m_device : m_clips.back();
    if (device.w <= 0 || device.h <= 0 || !SDL_IntersectRect(&outer, &device, &device))
        device = {0, 0, 0, 0};
    // An empty clip is pushed as well, so that pushes and pops stay paired.
    m_clips.push_back(device);
}

// A pop without a matching push does nothing.
void SdlRenderer::pop_clip() {
    if (!m_clips.empty())
        m_clips.pop_back();
}

} // namespace

// Does not return null when SDL cannot draw; that failure is logged by the constructor, which also
// makes the new renderer the current one.
std::unique_ptr<Renderer> Renderer::create(RendererSetup setup) {
    return std::make_unique<SdlRenderer>(std::move(setup));
}

// The caller gets a borrowed pointer, valid until that renderer is destroyed.
Renderer* Renderer::current() {
    return live_renderers().empty() ? nullptr : live_renderers().back();
}

} // namespace platform
