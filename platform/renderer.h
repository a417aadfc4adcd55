#pragma once

#include "platform/geometry.h"
#include "platform/text.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

struct SDL_Window;

namespace platform {

struct RendererSetup {
    float content_width = 320, content_height = 568;
    float scale = 2;
    SDL_Window* window = nullptr; // null: draw into an offscreen surface
    std::filesystem::path package_dir;
    // Font names used by the code -> files of the package ("fonts" of the build settings).
    nlohmann::json font_map = nlohmann::json::object();
    std::function<void(std::string const&)> log;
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
    virtual bool save_png(std::filesystem::path const& file) = 0;

    // Content-unit size of a text laid out as the options say.
    virtual Size measure_text(TextOptions const& options) = 0;
    // Whether the package has this image (any variant).
    virtual bool has_image(std::string const& asset) = 0;
};

} // namespace platform
