#include "platform/engine.h"

#include "platform/ads.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/group.h"
#include "platform/http_client.h"
#include "platform/json_store.h"
#include "platform/renderer.h"
#include "platform/scene_manager.h"
#include "platform/scroller.h"
#include "platform/startup_moments.h"
#include "platform/status_bar.h"
#include "platform/timers.h"
#include "platform/transitions.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <time.h>

namespace platform {

namespace {

Engine* g_engine = nullptr;
std::atomic<bool> g_stop_requested{false};

constexpr double frame_ms = 1000.0 / 60;
// A touch that ends within this distance (content units) and time of its start is also a tap.
constexpr float tap_slop = 10;
constexpr double tap_max_ms = 500;

nlohmann::json read_settings(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nlohmann::json::object();
    std::stringstream content;
    content << in.rdbuf();
    auto settings = nlohmann::json::parse(content.str(), nullptr, false);
    return settings.is_object() ? settings : nlohmann::json::object();
}

AdSettings ad_settings(nlohmann::json const& settings) {
    AdSettings result;
    auto it = settings.find("ads");
    if (it == settings.end() || !it->is_object())
        return result;
    auto const& ads = *it;
    if (auto delay = ads.find("loadDelayMs"); delay != ads.end() && delay->is_number())
        result.load_delay_ms = delay->get<double>();
    if (auto never = ads.find("neverFill"); never != ads.end() && never->is_boolean())
        result.never_fill = never->get<bool>();
    if (auto fail = ads.find("failLoads"); fail != ads.end() && fail->is_boolean())
        result.fail_loads = fail->get<bool>();
    return result;
}

double real_epoch_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The video subsystem and the window, when there is one.
struct Window {
    explicit Window(EngineOptions const& options) {
        if (options.headless)
            return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("no display found (") + SDL_GetError() +
                                     "); run with --headless (and --script FILE)");
        handle = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  int(std::lround(options.content_width * options.scale)),
                                  int(std::lround(options.content_height * options.scale)),
                                  SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
        if (!handle) {
            std::string error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw std::runtime_error("cannot open a window: " + error);
        }
    }
    ~Window() {
        if (handle) {
            SDL_DestroyWindow(handle);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    SDL_Window* handle = nullptr;
};

std::shared_ptr<Group> add_layer(Group& parent) {
    auto layer = std::make_shared<Group>();
    parent.insert(layer);
    return layer;
}

void on_stop_signal(int) {
    g_stop_requested = true;
}

char const* transfer_kind(TransferRecord::Kind kind) {
    return kind == TransferRecord::Kind::download ? "download" : "request";
}

char const* transfer_status(TransferRecord::Status status) {
    switch (status) {
    case TransferRecord::Status::pending:
        return "pending";
    case TransferRecord::Status::ok:
        return "ok";
    case TransferRecord::Status::failed:
        return "failed";
    }
    return "failed";
}

// Objects under the point with the listener, topmost first. Hidden groups hide their children too.
void collect_hits(DisplayObject& object, Point point, bool taps,
                  std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto* group = dynamic_cast<Group*>(&object)) {
        if (!group->is_visible() && !group->is_hit_testable())
            return;
        auto children = group->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            collect_hits(**it, point, taps, out);
    }
    bool listens = taps ? bool(object.on_tap) : bool(object.on_touch);
    if (listens && object.hit_test(point))
        out.push_back(object.shared_from_this());
}

long long clock_ns(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// For ./scripts/bench: with TARNWICK_FRAME_LOG=FILE the engine appends the moment of the first presented
// frame to FILE as it happens, and at exit one line per frame and the peak resident memory.
class FrameLog {
public:
    FrameLog() {
        if (char const* file = std::getenv("TARNWICK_FRAME_LOG"); file && *file)
            m_file = file;
    }
    ~FrameLog() {
        if (m_file.empty())
            return;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::ofstream out(m_file, std::ios::app);
        out << "peak_rss_kb " << usage.ru_maxrss << '\n';
        for (auto const& frame : m_frames)
            out << "frame " << frame.cpu_us << ' ' << frame.wall_us << ' ' << frame.pending << '\n';
    }
    FrameLog(FrameLog const&) = delete;
    FrameLog& operator=(FrameLog const&) = delete;

    bool active() const { return !m_file.empty(); }
    void begin() {
        if (m_frames.empty())
            log_startup_moment("first_frame");
        m_cpu_start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
        m_wall_start = clock_ns(CLOCK_MONOTONIC);
    }
    void end(bool presented, int pending) {
        m_frames.push_back({(clock_ns(CLOCK_THREAD_CPUTIME_ID) - m_cpu_start) / 1000,
                            (clock_ns(CLOCK_MONOTONIC) - m_wall_start) / 1000, pending});
        if (presented && !m_presented) {
            m_presented = true;
            std::ofstream(m_file, std::ios::app) << "first_present_ns " << clock_ns(CLOCK_REALTIME) << '\n';
        }
    }

private:
    struct Frame {
        long long cpu_us = 0, wall_us = 0;
        int pending = 0;
    };
    std::string m_file;
    std::vector<Frame> m_frames;
    long long m_cpu_start = 0, m_wall_start = 0;
    bool m_presented = false;
};

} // namespace

struct Engine::Impl {
    struct Touch {
        float x_start = 0, y_start = 0;
        double start_ms = 0;
        bool may_tap = true;
        bool focused = false; // the focus was set; its object may have gone since
        std::weak_ptr<DisplayObject> focus;
    };

    explicit Impl(EngineOptions opts)
        : options(std::move(opts)), settings(read_settings(options.package_dir / "build-settings.json")),
          clock(options.virtual_clock, options.clock_epoch.value_or(real_epoch_seconds())), window(options),
          files(options.package_dir, options.documents_dir, options.caches_dir), http(files), store(files) {
        std::error_code error;
        for (auto const& dir : {options.documents_dir, options.caches_dir, options.pictures_dir})
            if (!dir.empty())
                std::filesystem::create_directories(dir, error);
        RendererSetup setup;
        setup.content_width = options.content_width;
        setup.content_height = options.content_height;
        setup.scale = options.scale;
        setup.window = window.handle;
        setup.package_dir = options.package_dir;
        if (auto fonts = settings.find("fonts"); fonts != settings.end() && fonts->is_object())
            setup.font_map = *fonts;
        // Engine diagnostics stay out of the app's log, which holds what the app printed.
        setup.log = [](std::string const& line) { std::cerr << "tarnwick: " << line << '\n'; };
        renderer = Renderer::create(std::move(setup));
        root = std::make_shared<Group>();
        stage = add_layer(*root);
        scene_layer = add_layer(*stage);
        status_layer = add_layer(*root);
        ads_layer = add_layer(*root);
        dialogs_layer = add_layer(*root);
        status_bar = std::make_unique<StatusBar>(*status_layer, options.content_width);
        status_bar->update(clock.now_seconds());
    }

    ~Impl() {
        // Scenes and services first: their objects may reach into the tree and the renderer.
        scenes.reset();
        ads.reset();
        dialogs.reset();
        status_bar.reset();
        if (root)
            root->remove_all();
    }

    void print(std::string const& line) {
        std::cout << line << '\n' << std::flush;
        log.push_back(line);
    }

    Point to_content(int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.handle, &w, &h);
        if (w <= 0 || h <= 0)
            return {float(x), float(y)};
        return {float(x) * options.content_width / float(w), float(y) * options.content_height / float(h)};
    }

    void draw() {
        renderer->begin_frame(background);
        root->draw(*renderer, Transform{}, 1);
    }

    EngineOptions options;
    nlohmann::json settings;
    Clock clock;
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
    std::function<nlohmann::json()> context_dump;
    bool mouse_down = false;
    bool minimised = false;
    bool quit = false;
    bool presented = false;
    FrameLog frame_log;
};

Engine::Engine(EngineOptions options) {
    if (g_engine)
        throw std::logic_error("an engine exists already");
    m_impl = std::make_unique<Impl>(std::move(options));
    g_engine = this;
    try {
        auto& impl = *m_impl;
        impl.dialogs = std::make_unique<Dialogs>(*impl.dialogs_layer);
        impl.ads = std::make_unique<Ads>(*impl.ads_layer, impl.options.content_width,
                                         impl.options.content_height, ad_settings(impl.settings));
        impl.scenes = std::make_unique<SceneManager>(*impl.scene_layer, impl.transitions,
                                                     impl.options.content_width, impl.options.content_height);
    } catch (...) {
        g_engine = nullptr;
        throw;
    }
}

Engine::~Engine() {
    m_impl.reset();
    g_engine = nullptr;
}

Engine& Engine::get() {
    if (!g_engine)
        throw std::logic_error("no engine");
    return *g_engine;
}

bool Engine::exists() {
    return g_engine != nullptr;
}

EngineOptions const& Engine::options() const {
    return m_impl->options;
}
nlohmann::json const& Engine::package_settings() const {
    return m_impl->settings;
}
float Engine::content_width() const {
    return m_impl->options.content_width;
}
float Engine::content_height() const {
    return m_impl->options.content_height;
}
float Engine::scale() const {
    return m_impl->options.scale;
}
float Engine::screen_origin_x() const {
    return 0;
}
std::string const& Engine::platform_name() const {
    return m_impl->options.platform_name;
}

Group& Engine::root() {
    return *m_impl->root;
}
Group& Engine::stage() {
    return *m_impl->stage;
}
Group& Engine::status_bar_layer() {
    return *m_impl->status_layer;
}
Group& Engine::ads_layer() {
    return *m_impl->ads_layer;
}
Group& Engine::dialogs_layer() {
    return *m_impl->dialogs_layer;
}
SceneManager& Engine::scenes() {
    return *m_impl->scenes;
}
Transitions& Engine::transitions() {
    return m_impl->transitions;
}
Timers& Engine::timers() {
    return m_impl->timers;
}
Clock& Engine::clock() {
    return m_impl->clock;
}
Files& Engine::files() {
    return m_impl->files;
}
HttpClient& Engine::http() {
    return m_impl->http;
}
JsonStore& Engine::store() {
    return m_impl->store;
}
Dialogs& Engine::dialogs() {
    return *m_impl->dialogs;
}
Ads& Engine::ads() {
    return *m_impl->ads;
}
Renderer& Engine::renderer() {
    return *m_impl->renderer;
}

void Engine::set_status_bar(StatusBarMode mode) {
    m_impl->status_bar->set_mode(mode);
}
StatusBarMode Engine::status_bar() const {
    return m_impl->status_bar->mode();
}
float Engine::status_bar_height() const {
    return m_impl->status_bar->height();
}
void Engine::set_default_background(Color color) {
    m_impl->background = color;
}

void Engine::add_key_listener(std::function<bool(KeyEvent const&)> listener) {
    m_impl->key_listeners.push_back(std::move(listener));
}

void Engine::add_system_listener(std::function<void(SystemEvent const&)> listener) {
    m_impl->system_listeners.push_back(std::move(listener));
}

void Engine::set_focus(DisplayObject* object, int touch_id) {
    if (!object && !m_impl->touches.count(touch_id))
        return;
    auto& touch = m_impl->touches[touch_id];
    touch.focused = object != nullptr;
    touch.focus = object ? object->weak_from_this() : std::weak_ptr<DisplayObject>();
}

void Engine::inject_touch(TouchPhase phase, float x, float y, int id) {
    auto& impl = *m_impl;
    double now = impl.clock.monotonic_ms();
    if (phase == TouchPhase::began || !impl.touches.count(id)) {
        Impl::Touch fresh;
        fresh.x_start = x, fresh.y_start = y, fresh.start_ms = now;
        impl.touches[id] = fresh;
    }
    auto& touch = impl.touches[id];
    if (std::hypot(x - touch.x_start, y - touch.y_start) > tap_slop)
        touch.may_tap = false;

    TouchEvent event{phase, x, y, touch.x_start, touch.y_start, id, nullptr};
    bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
    bool tap = phase == TouchPhase::ended && touch.may_tap && now - touch.start_ms <= tap_max_ms;
    // The tap belongs to what lay under the finger as it lifted, not to what the touch's own handlers put
    // there (an overlay opened by this very touch would close again at once).
    std::vector<std::shared_ptr<DisplayObject>> tap_hits;
    if (tap)
        collect_hits(*impl.root, {x, y}, true, tap_hits);

    if (touch.focused) {
        auto focus = touch.focus.lock();
        // Handlers may change the focus or end the touch, so take what is needed first.
        if (focus && !focus->is_removed() && focus->on_touch) {
            auto handler = focus->on_touch;
            event.target = focus.get();
            handler(event);
        }
    } else {
        std::vector<std::shared_ptr<DisplayObject>> hits;
        collect_hits(*impl.root, {x, y}, false, hits);
        for (auto const& object : hits) {
            if (object->is_removed() || !object->on_touch)
                continue;
            auto handler = object->on_touch;
            event.target = object.get();
            if (handler(event))
                break;
        }
    }
    if (ends)
        impl.touches.erase(id);
    if (!tap)
        return;
    TapEvent tap_event{x, y, 1, nullptr};
    for (auto const& object : tap_hits) {
        // What the touch took away (an alert closed by its button) still covers what lay beneath it.
        if (object->is_removed())
            break;
        if (!object->on_tap)
            continue;
        auto handler = object->on_tap;
        tap_event.target = object.get();
        if (handler(tap_event))
            break;
    }
}

bool Engine::inject_key(KeyEvent const& event) {
    auto& impl = *m_impl;
    // On Android the back key closes a shown interstitial before the app sees it.
    if (event.key_name == "back" && impl.options.platform_name == "Android" &&
        impl.ads->interstitial_visible()) {
        if (event.phase == KeyPhase::up)
            impl.ads->close_interstitial();
        return true;
    }
    for (size_t i = 0; i < impl.key_listeners.size(); ++i) {
        auto listener = impl.key_listeners[i];
        if (listener && listener(event))
            return true;
    }
    return false;
}

void Engine::inject_system(SystemEvent const& event) {
    auto& impl = *m_impl;
    for (size_t i = 0; i < impl.system_listeners.size(); ++i) {
        auto listener = impl.system_listeners[i];
        if (listener)
            listener(event);
    }
}

void Engine::run_frame() {
    auto& impl = *m_impl;
    if (impl.frame_log.active())
        impl.frame_log.begin();
    if (impl.window.handle) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                impl.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    bool down = event.type == SDL_MOUSEBUTTONDOWN;
                    if (down == impl.mouse_down)
                        break;
                    impl.mouse_down = down;
                    Point p = impl.to_content(event.button.x, event.button.y);
                    inject_touch(down ? TouchPhase::began : TouchPhase::ended, p.x, p.y, 0);
                }
                break;
            case SDL_MOUSEMOTION:
                if (impl.mouse_down) {
                    Point p = impl.to_content(event.motion.x, event.motion.y);
                    inject_touch(TouchPhase::moved, p.x, p.y, 0);
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                float dy = float(event.wheel.y) * 40;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    dy = -dy;
                Scroller::wheel(impl.to_content(mx, my), dy);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat)
                    break;
                std::string name;
                auto sym = event.key.keysym.sym;
                if (sym == SDLK_ESCAPE)
                    name = "back";
                else if (sym == SDLK_s)
                    name = "s";
                else if (sym >= SDLK_0 && sym <= SDLK_9)
                    name = std::string(1, char('0' + (sym - SDLK_0)));
                else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
                    name = std::string(1, char('1' + (sym - SDLK_KP_1)));
                else if (sym == SDLK_KP_0)
                    name = "0";
                else if (sym == SDLK_SPACE)
                    name = "space";
                else if (sym == SDLK_TAB)
                    name = "tab";
                else if (sym == SDLK_BACKSPACE)
                    name = "backspace";
                else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
                    name = "enter";
                else
                    break;
                inject_key({name, event.type == SDL_KEYDOWN ? KeyPhase::down : KeyPhase::up});
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !impl.minimised) {
                    impl.minimised = true;
                    inject_system({"applicationSuspend"});
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && impl.minimised) {
                    impl.minimised = false;
                    inject_system({"applicationResume"});
                }
                break;
            default:
                break;
            }
        }
    }
    impl.clock.advance_ms(frame_ms);
    double now = impl.clock.monotonic_ms();
    impl.timers.step(now);
    impl.transitions.step(now);
    // The window's first frame is up before the first poll, which loads the HTTP library.
    if (!impl.window.handle || impl.presented)
        impl.http.poll();
    impl.dialogs->step(now);
    impl.ads->step(now);
    impl.timers.run_frame_listeners();
    impl.status_bar->update(impl.clock.now_seconds());
    if (impl.window.handle) {
        impl.draw();
        impl.renderer->end_frame();
        impl.presented = true;
    }
    if (impl.frame_log.active()) {
        auto const& transfers = impl.http.transfers();
        int pending = int(std::count_if(transfers.begin(), transfers.end(), [](auto const& record) {
            return record.status == TransferRecord::Status::pending;
        }));
        impl.frame_log.end(impl.window.handle != nullptr, pending);
    }
}

int Engine::run_window() {
    auto& impl = *m_impl;
    g_stop_requested = false;
    auto previous_int = std::signal(SIGINT, on_stop_signal);
    auto previous_term = std::signal(SIGTERM, on_stop_signal);
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!impl.quit && !g_stop_requested) {
        run_frame();
        next += std::chrono::microseconds(std::int64_t(frame_ms * 1000));
        auto now = clock::now();
        if (next < now - std::chrono::milliseconds(100))
            next = now;
        if (next > now) {
            auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            if (impl.http.has_pending())
                impl.http.wait(int(wait_ms));
            auto rest = next - clock::now();
            if (rest > clock::duration::zero())
                std::this_thread::sleep_for(rest);
        }
    }
    std::signal(SIGINT, previous_int);
    std::signal(SIGTERM, previous_term);
    return 0;
}

bool Engine::screenshot(std::filesystem::path const& png_file) {
    auto& impl = *m_impl;
    impl.draw();
    bool saved = impl.renderer->save_png(png_file);
    impl.renderer->end_frame();
    return saved;
}

std::optional<std::filesystem::path> Engine::capture_to_photo_library() {
    auto const& dir = m_impl->options.pictures_dir;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "capture-%04d.png", n);
        auto file = dir / name;
        if (std::filesystem::exists(file, error))
            continue;
        if (!screenshot(file))
            return std::nullopt;
        return file;
    }
    return std::nullopt;
}

void Engine::print(std::string const& line) {
    m_impl->print(line);
}
std::vector<std::string> const& Engine::log() const {
    return m_impl->log;
}

void Engine::set_context_dump(std::function<nlohmann::json()> dump) {
    m_impl->context_dump = std::move(dump);
}

nlohmann::json Engine::dump() const {
    auto& impl = *m_impl;
    nlohmann::json result = nlohmann::json::object();
    result["scenes"] = {{"current", impl.scenes->current_scene_name()},
                        {"overlay", impl.scenes->overlay_name()},
                        {"existing", impl.scenes->existing()}};
    result["content"] = {{"width", impl.options.content_width},
                         {"height", impl.options.content_height},
                         {"statusBarHeight", impl.status_bar->height()}};
    result["clock"] = {{"epoch", impl.clock.now_seconds()}, {"ms", impl.clock.monotonic_ms()}};
    result["context"] = impl.context_dump ? impl.context_dump() : nlohmann::json::object();
    result["native"] = {{"alerts", impl.dialogs->alerts_json()},
                        {"activityIndicator", impl.dialogs->activity_indicator()}};
    result["ads"] = impl.ads->to_json();
    auto& transfers = result["transfers"] = nlohmann::json::array();
    for (auto const& record : impl.http.transfers())
        transfers.push_back({{"kind", transfer_kind(record.kind)},
                             {"url", record.url},
                             {"file", record.file},
                             {"status", transfer_status(record.status)}});
    result["log"] = impl.log;
    nlohmann::json stage = nlohmann::json::object();
    impl.root->dump(stage);
    result["stage"] = std::move(stage);
    return result;
}

bool Engine::busy() const {
    return m_impl->http.has_pending() || m_impl->transitions.running();
}

} // namespace platform
