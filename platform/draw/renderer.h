#pragma once

#include "platform/base/geometry.h"
#include "platform/draw/text.h"
#include "platform/draw/warmup_plan.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct SDL_Window;

namespace platform {

class StartWarmup;

struct RendererSetup {
    float content_width = 320, content_height = 568;
    float scale = 2;
    SDL_Window* window = nullptr; // null: draw into an offscreen surface
    std::filesystem::path package_dir;
    // Font names used by the code ("fonts/BebasNeueRegular.ttf", "HelveticaNeue", "native.systemFont") -> a
    // font file relative to the package ("fonts/BebasNeue-Regular.otf"), as the "fonts" object of the build
    // settings gives it. A name finds its face in this order: the map; a package file of exactly that name;
    // else the system font's face (native.systemFontBold's for that name), which is the map's, or else the
    // package's fonts/LiberationSans-Regular.ttf (-Bold.ttf), logged once per name other than the system
    // fonts. No font of the machine is used.
    nlohmann::json font_map = nlohmann::json::object();
    std::function<void(std::string const&)> log;
    // Called once per font file when a text holds a character its face lacks; unset, texts are not checked.
    // The browser's faces are cut down: this fetches the whole one (platform/draw/whole_faces.h).
    std::function<void(std::filesystem::path const&)> on_glyph_missing;
    // The faces and images opened for the first frame while the window opened; taken on first use.
    std::shared_ptr<StartWarmup> warmup;
};

// Draws the display tree in device pixels; also measures texts and knows the package's images.
// Drawing primitives for the display objects are declared below the engine-facing part.
class Renderer {
public:
    static std::unique_ptr<Renderer> create(RendererSetup setup);
    // The renderer that exists now (texts measure through it); null when none does.
    static Renderer* current();
    virtual ~Renderer() = default;

    virtual void begin_frame(Color background) = 0;
    virtual void end_frame() = 0; // presents when drawing into a window
    // Writes the frame drawn so far; with a window, call it before end_frame (presenting spoils the buffer).
    virtual bool save_png(std::filesystem::path const& file) = 0;

    // Content-unit size of a text laid out as the options say.
    virtual Size measure_text(TextOptions const& options) = 0;
    // Whether the package has this image (any variant).
    virtual bool has_image(std::string const& asset) = 0;
    // A new shape of the content (the screen turned), at the same scale; the window has its new size.
    virtual void set_content_size(float content_width, float content_height) = 0;
    // Files of the package were added or replaced (the browser loads some after the first frame, and a
    // font face's whole file in place of its cut one): fonts are read anew, every text is drawn again, and
    // an image that was missing is looked for again.
    virtual void package_changed() = 0;
    // How often the package has changed: a text measured before the last change measures again when drawn.
    virtual std::size_t package_changes() const = 0;

    // Bytes held by the cached texts and images, pixels included; beyond its limit a cache drops what was
    // used longest ago, whether frames draw or not.
    struct CacheUse {
        std::size_t text_bytes = 0, image_bytes = 0;
    };
    static constexpr std::size_t text_cache_limit = 4 << 20;
    static constexpr std::size_t image_cache_limit = 4 << 20;
    virtual CacheUse cache_use() const = 0;

    // Ends a window's warm-up: what the frames so far opened and decoded, as the next start's plan; what the
    // warm-up made and nothing used is let go. Offscreen, and after the first call, an empty plan.
    virtual WarmupPlan end_warmup() { return {}; }

    // Drawing primitives. Corners are stage content units, clockwise from the top-left of the shape.
    using Quad = std::array<Point, 4>;
    // Vertical gradient: the two top corners take top, the two bottom corners bottom.
    virtual void fill_quad(Quad const& corners, Color top, Color bottom) = 0;
    // The image (or the source part of it, in units of a sheet sheet_width wide) stretched over the quad.
    virtual void draw_image(std::string const& asset, Quad const& corners, float alpha,
                            std::optional<Bounds> source = std::nullopt, float sheet_width = 0) = 0;
    // The laid-out text with its top-left corner at the transform's origin.
    virtual void draw_text(TextOptions const& options, Transform const& transform, Color color) = 0;
    // Clips drawing to the rectangle (stage content units) intersected with the clips pushed before.
    virtual void push_clip(Bounds rect) = 0;
    virtual void pop_clip() = 0;
};

} // namespace platform
