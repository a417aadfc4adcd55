#include "ui/refresh_announcement.h"

#include "platform/engine/engine.h"

namespace ui {

void announce_refresh(bool ok) {
    platform::Engine::get().announce(ok ? "Results updated." : "The results could not be updated.");
}

} // namespace ui
