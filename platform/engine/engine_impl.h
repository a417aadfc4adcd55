#pragma once

#include "platform/base/timers.h"
#include "platform/draw/group.h"
#include "platform/draw/renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/frame_log.h"
#include "platform/engine/status_bar.h"
#include "platform/engine/warmup_file.h"
#include "platform/engine/window.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/scenes/transitions.h"
#include "platform/storage/files.h"
#include "platform/storage/json_store.h"
#include "platform/widgets/ads.h"
#include "platform/widgets/dialogs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

// The frame period of the window's loop and of the virtual clock.
inline constexpr double frame_ms = 1000.0 / 60;

// The engine's state, shared by the files that implement Engine: this one (set-up and services), input,
// the frame loop of each platform, and the dump.
// The options as this build's host has them: a browser's page has the phone's status bar and no store.
EngineOptions with_host_defaults(EngineOptions options);

struct Engine::Impl {
    struct Touch {
        float x_start = 0, y_start = 0;
        double start_ms = 0;
        bool may_tap = true;
        bool focused = false; // the focus was set; its object may have gone since
        std::weak_ptr<DisplayObject> focus;
    };

    explicit Impl(EngineOptions opts);
    ~Impl();

    // The window's events of this frame, as touches, keys and system events.
    void poll_window_events(Engine& engine);

    // stdout and the log.
    void print(std::string const& line);
    // Content units of a point in the window's coordinates.
    Point to_content(int x, int y) const;
    // The clock's monotonic_ms when the pointer made the change SDL stamped at sdl_ticks: a busy frame may
    // hand an event on long after it came.
    double on_clock(Window::PointerChange change, std::uint32_t sdl_ticks) const;

    // Whether the scenes draw a list with a row in view, wholly opaque: the page, not its chrome alone.
    bool scene_draws_rows() const;

    void draw() {
        renderer->begin_frame(background);
        root->draw(*renderer, Transform{}, 1);
    }

    EngineOptions options;
    nlohmann::json settings;
    Clock clock;
    // Started before the window opens and handed to the renderer; its plan stays to compare with the one
    // the first frame used.
    std::shared_ptr<StartWarmup> warmup;
    WarmupPlan warmup_started;
    bool warmup_ended = false;
    Window window;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Group> root, stage, scene_layer, status_layer, ads_layer, dialogs_layer;
    Color background = black();
    Transitions transitions;
    Timers timers;
    Files files;
    HttpClient http;
    JsonStore store;
    std::unique_ptr<StatusBar> status_bar;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Ads> ads;
    std::unique_ptr<SceneManager> scenes;

    std::vector<std::function<bool(KeyEvent const&)>> key_listeners;
    std::vector<std::function<void(SystemEvent const&)>> system_listeners;
    std::map<int, Touch> touches;
    std::vector<std::string> log;
    std::vector<std::string> announcements;
    std::function<nlohmann::json()> context_dump;
    std::function<std::string()> opened_key;
    bool mouse_down = false;
    bool minimised = false;
    bool quit = false;
    bool presented = false; // a frame reached the screen
    // The browser's page: whether it heard of the first frame, and the scene and overlay it last heard of.
    bool page_told_presented = false;
    bool page_told_rows = false;
    std::string page_key;
    FrameLog frame_log;
};

} // namespace platform
