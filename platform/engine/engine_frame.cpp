#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"

#include "platform/widgets/table_view.h"

#include <algorithm>

namespace platform {

namespace {

// Whether the tree draws a list with a row in view, wholly opaque: the page itself, not its chrome alone.
bool draws_rows(DisplayObject const& object, float parent_alpha) {
    float alpha = parent_alpha * object.alpha();
    if (!object.is_visible() || alpha < 1)
        return false;
    if (auto const* list = dynamic_cast<TableView const*>(&object)) {
        for (int i = 1; i <= list->num_rows(); ++i)
            if (list->is_row_drawn(i))
                return true;
        return false;
    }
    auto const* group = dynamic_cast<Group const*>(&object);
    return group && std::any_of(group->children().begin(), group->children().end(),
                                [alpha](auto const& child) { return draws_rows(*child, alpha); });
}

} // namespace

bool Engine::Impl::scene_draws_rows() const {
    return draws_rows(*scene_layer, 1);
}

void Engine::run_frame() {
    auto& impl = *m_impl;
    if (impl.frame_log.active())
        impl.frame_log.begin();
    impl.poll_window_events(*this);
    impl.clock.advance_ms(frame_ms);
    double now = impl.clock.monotonic_ms();
    impl.timers.step(now);
    impl.transitions.step(now);
    // The window's first frame is up before the first poll: no transfer's set-up (libcurl's loading among
    // them) delays it.
    if (!impl.window.handle() || impl.presented)
        impl.http.poll();
    impl.dialogs->step(now);
    impl.ads->step(now);
    impl.timers.run_frame_listeners();
    impl.status_bar->update(impl.clock.now_seconds());
    if (impl.window.handle()) {
        impl.draw();
        impl.renderer->end_frame();
        impl.presented = true;
    }
    if (impl.frame_log.active()) {
        auto const& transfers = impl.http.transfers();
        int pending = int(std::count_if(transfers.begin(), transfers.end(), [](auto const& record) {
            return record.status == TransferRecord::Status::pending;
        }));
        impl.frame_log.end(impl.window.handle() != nullptr, pending);
        if (impl.window.handle() && impl.frame_log.awaits_rows() && impl.scene_draws_rows())
            impl.frame_log.rows_presented();
    }
    // After the frame log's stamps: the plan of the first presented frame, for the next start.
    if (impl.presented && !impl.warmup_ended) {
        impl.warmup_ended = true;
        save_warmup_plan(impl.options, impl.renderer->end_warmup(), impl.warmup_started);
    }
}

} // namespace platform
