#include "platform/engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

Window::Window(EngineOptions const& options) {
    if (options.headless)
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no display found (") + SDL_GetError() +
                                 "); run with --headless (and --script FILE)");
    m_handle = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                int(std::lround(options.content_width * options.scale)),
                                int(std::lround(options.content_height * options.scale)),
                                SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!m_handle) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + error);
    }
}

void Window::set_size(EngineOptions const& options) {
    if (m_handle)
        SDL_SetWindowSize(m_handle, int(std::lround(options.content_width * options.scale)),
                          int(std::lround(options.content_height * options.scale)));
}

Window::~Window() {
    if (m_handle) {
        SDL_DestroyWindow(m_handle);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

double Window::pointer_age_ms(PointerChange, std::uint32_t sdl_ticks) const {
    return std::max(0.0, double(SDL_GetTicks() - sdl_ticks));
}

} // namespace platform
