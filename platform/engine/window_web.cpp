#include "platform/engine/window.h"

#include <SDL.h>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// clang-format off
// The browser's stamps of the last press on the canvas and the last release anywhere, from the events SDL
// reads them from; listeners that capture run before SDL's own.
EM_JS(void, watch_pointer_stamps, (), {
    var canvas = Module['canvas'];
    var pressed = function(event) {
        if (event.type != 'mousedown' || event.button == 0)
            Module['tarnwickPressedAt'] = event.timeStamp;
    };
    var released = function(event) {
        if (event.type != 'mouseup' || event.button == 0)
            Module['tarnwickReleasedAt'] = event.timeStamp;
    };
    var options = {capture: true, passive: true};
    canvas.addEventListener('mousedown', pressed, options);
    canvas.addEventListener('touchstart', pressed, options);
    window.addEventListener('mouseup', released, options);
    window.addEventListener('touchend', released, options);
    window.addEventListener('touchcancel', released, options);
});

// How long ago the last press (or release) came, in ms; -1 before the first one.
EM_JS(double, page_pointer_age_ms, (int pressed), {
    var stamp = pressed ? Module['tarnwickPressedAt'] : Module['tarnwickReleasedAt'];
    return stamp == null ? -1 : performance.now() - stamp;
});
// clang-format on

namespace platform {

// The canvas is the page's: its CSS size is the content area at the device scale over the device pixel
// ratio, and SDL gives it a drawing buffer of device pixels.
Window::Window(EngineOptions const& options) {
    if (options.headless)
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no canvas: ") + SDL_GetError());
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    m_handle = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                int(std::lround(options.content_width * options.scale / ratio)),
                                int(std::lround(options.content_height * options.scale / ratio)),
                                SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!m_handle) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot use the canvas: " + error);
    }
    watch_pointer_stamps();
}

double Window::pointer_age_ms(PointerChange change, std::uint32_t sdl_ticks) const {
    double sdl_age = std::max(0.0, double(SDL_GetTicks() - sdl_ticks));
    if (change == PointerChange::moved)
        return sdl_age;
    double page_age = page_pointer_age_ms(change == PointerChange::pressed);
    // The page's stamp is this event's when it is no later than SDL's (which counts whole milliseconds).
    return page_age + 1 >= sdl_age ? std::max(page_age, sdl_age) : sdl_age;
}

void Window::set_size(EngineOptions const& options) {
    if (!m_handle)
        return;
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    SDL_SetWindowSize(m_handle, int(std::lround(options.content_width * options.scale / ratio)),
                      int(std::lround(options.content_height * options.scale / ratio)));
}

Window::~Window() {
    if (m_handle) {
        SDL_DestroyWindow(m_handle);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

} // namespace platform
