#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"

namespace platform {

// The desktop has no screen reader to tell: the dump's record is all.
void Engine::announce(std::string const& text) {
    m_impl->announcements.push_back(text);
}

} // namespace platform
