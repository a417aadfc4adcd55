#include "ui/page_setup.h"

#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"

#include <ctime>

namespace ui {

void turn_fade_into_cut() {
    auto& fade = platform::Engine::get().scenes().effect("fade");
    fade.from = {};
    fade.to = {};
    fade.concurrent = false;
    fade.hide_on_out = true;
}

bool alive(std::weak_ptr<platform::Group> const& view) {
    auto held = view.lock();
    return held && !held->is_removed();
}

int phone_year() {
    auto now = std::time_t(platform::Engine::get().clock().now_seconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace ui
