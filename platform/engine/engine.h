#pragma once

#include "platform/base/clock.h"
#include "platform/base/geometry.h"
#include "platform/base/input.h"
#include "platform/base/subscription.h"
#include "platform/widgets/widget_host.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Group;
class DisplayObject;
class SceneManager;
class Transitions;
class Timers;
class Files;
class HttpClient;
class JsonStore;
class Dialogs;
class Ads;
class Renderer;

struct EngineOptions {
    std::filesystem::path package_dir;   // the read-only resource directory
    std::filesystem::path documents_dir; // saved settings
    std::filesystem::path caches_dir;    // downloaded files
    std::filesystem::path pictures_dir;  // the photo library (screen captures)
    float content_width = 320, content_height = 568;
    float scale = 2; // device pixels per content unit
    std::string platform_name = "Android";
    std::string server_override; // replaces the package's data server base address when not empty
    bool headless = true;
    bool virtual_clock = true;
    std::optional<double> clock_epoch; // wall clock start; default the real time
    // The phone's own status bar shows above the app (a browser): the app draws no strip of its own.
    bool system_status_bar = false;
    // A store to rate the app in exists (none for a page in a browser).
    bool app_store = true;
};

enum class StatusBarMode { hidden, translucent, default_ };

// The runtime the app runs on: one at a time, reached through Engine::get(). Owns the display tree,
// the scene manager, clocks, input dispatch, the platform services and the renderer. Draw order from
// the bottom: default background, stage (scenes), status bar, banner, interstitial, dialogs.
class Engine final : public WidgetHost {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    static Engine& get();
    static bool exists();

    EngineOptions const& options() const;
    // The package's build settings file ("build-settings.json"), decoded; an empty object if missing.
    nlohmann::json const& package_settings() const;

    float content_width() const override;
    float content_height() const override;
    float scale() const;
    // Left edge of the visible screen in content units (0: no letterbox margin).
    float screen_origin_x() const override;
    std::string const& platform_name() const override;

    // The display tree's root; its children are the layers, bottom to top.
    Group& root();
    // The stage layer: the scene layer (scene views) at its bottom, then anything placed on the stage.
    Group& stage();
    Group& status_bar_layer();
    // Banner and interstitial, the banner below (the Ads place both).
    Group& ads_layer();
    Group& dialogs_layer();
    SceneManager& scenes();
    Transitions& transitions() override;
    Timers& timers() override;
    Clock& clock() override;
    Files& files();
    HttpClient& http();
    JsonStore& store();
    Dialogs& dialogs();
    Ads& ads();
    Renderer& renderer();

    void set_status_bar(StatusBarMode mode);
    StatusBarMode status_bar() const;
    // Content units; 0 while hidden, and where the phone's own status bar is the status bar.
    float status_bar_height() const;
    bool has_app_store() const;
    void set_default_background(Color color);
    // The screen turned: the content takes a new height (its width stays), the window, the renderer, the
    // scene manager and the banner follow, and a "resize" system event tells the app to lay out again.
    void set_content_height(float content_height);

    // App-wide handlers, kept for the run. A key handler returns true when it handled the event.
    void add_key_listener(std::function<bool(KeyEvent const&)> listener);
    void add_system_listener(std::function<void(SystemEvent const&)> listener);

    // Keeps touches of this id on the object until they end (nullptr releases).
    void set_focus(DisplayObject* object, int touch_id = 0) override;

    // Input, from the window or from automation. at_ms: when the finger did this, on the clock's
    // monotonic_ms; by default now. A tap is timed by it, not by the frame that hands the touch on.
    void inject_touch(TouchPhase phase, float x, float y, int id = 0, std::optional<double> at_ms = {});
    // A key no listener takes that scrolls ("up", "down", "pageUp", "pageDown", "home", "end") scrolls the
    // list a user reads: the newest shown list whose middle lies on the screen.
    bool inject_key(KeyEvent const& event);
    // Scrolls the newest shown list under the point as little as brings its row (from 1) whole into view,
    // clear of the banner: what the browser's accessible layer asks when a row out of view takes focus.
    bool show_list_row(Point list_point, int index);
    void inject_system(SystemEvent const& event);

    // One frame: input, clock, timers, transitions, transfers, frame listeners, drawing when due.
    void run_frame();
    // Runs the window until it is closed (real clock).
    int run_window();

    bool screenshot(std::filesystem::path const& png_file);
    // The current screen as a PNG in the photo library (pictures_dir); its path.
    std::optional<std::filesystem::path> capture_to_photo_library();

    // The platform's own print: stdout and the log.
    void print(std::string const& line) override;
    std::vector<std::string> const& log() const;
    // Tells a screen reader, without taking it from what it reads (typed numbers, a refresh's result): the
    // browser's page speaks it through a polite live region; every build keeps it for the dump.
    void announce(std::string const& text);

    // The app's part of the automation dump (the context), set once the app has one.
    void set_context_dump(std::function<nlohmann::json()> dump);
    // What the app has open over its page (a menu, a pad, an alert; empty for nothing): with the scene
    // and the overlay it keys the browser's history entries, so that Back closes it first.
    void set_opened_key(std::function<std::string()> opened);
    std::string opened_key() const;
    nlohmann::json dump() const;
    // True while a transfer is pending or a transition runs.
    bool busy() const;

private:
    bool scroll_list_for_key(std::string const& key);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
