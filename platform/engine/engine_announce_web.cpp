/*
 * Keeps each announcement in the engine's record, then passes its text to the page if
 * Module.onAnnounce is set.
 */
#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"

#include <emscripten/emscripten.h>

namespace platform {

void Engine::announce(std::string const& text) {
    m_impl->announcements.push_back(text);
    EM_ASM(
        {
            if (Module.onAnnounce)
                Module.onAnnounce(UTF8ToString($0));
        },
        text.c_str());
}

} // namespace platform
