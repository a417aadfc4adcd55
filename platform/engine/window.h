#pragma once

#include "platform/engine/engine.h"

#include <cstdint>

struct SDL_Window;

namespace platform {

// The video subsystem and the window the engine draws into; none when headless. Its size is the content
// area at the device scale: on the desktop in pixels, in the browser in CSS pixels over a canvas of
// device pixels.
class Window {
public:
    explicit Window(EngineOptions const& options);
    ~Window();
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    SDL_Window* handle() const { return m_handle; }
    // The content's new size at the device scale.
    void set_size(EngineOptions const& options);

    enum class PointerChange { moved, pressed, released };
    // How long ago the pointer made the change SDL stamped at sdl_ticks, in ms. SDL stamps an event as its
    // backend reads it; the browser stamps a press or a release as it comes, which a busy page may read late.
    double pointer_age_ms(PointerChange change, std::uint32_t sdl_ticks) const;

private:
    SDL_Window* m_handle = nullptr;
};

} // namespace platform
