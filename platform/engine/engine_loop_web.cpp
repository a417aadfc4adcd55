#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"

#include <emscripten/emscripten.h>

#include <string>

namespace platform {

// The browser calls a frame per animation frame. main's stack, which holds the engine, stays where it is:
// the simulated endless loop leaves main without unwinding it.
int Engine::run_window() {
    auto frame = [](void* engine_pointer) {
        auto& engine = *static_cast<Engine*>(engine_pointer);
        engine.run_frame();
        auto& impl = *engine.m_impl;
        if (impl.quit) {
            emscripten_cancel_main_loop();
            return;
        }
        // The page keeps one browser history entry per page of the app and per thing open over it.
        std::string page =
            impl.scenes->current_scene_name() + "|" + impl.scenes->overlay_name() + "|" + engine.opened_key();
        if (page != impl.page_key) {
            impl.page_key = page;
            EM_ASM(
                {
                    if (Module.onPageChanged)
                        Module.onPageChanged(UTF8ToString($0));
                },
                page.c_str());
        }
        if (impl.presented && !impl.page_told_presented) {
            impl.page_told_presented = true;
            EM_ASM({
                if (Module.onFirstFrame)
                    Module.onFirstFrame();
            });
        }
        if (impl.presented && !impl.page_told_rows && impl.scene_draws_rows()) {
            impl.page_told_rows = true;
            EM_ASM({
                if (Module.onRowsShown)
                    Module.onRowsShown();
            });
        }
    };
    emscripten_set_main_loop_arg(frame, this, 0, true);
    return 0;
}

} // namespace platform
