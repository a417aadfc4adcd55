#include "platform/engine/engine.h"

#include "platform/draw/whole_faces.h"
#include "platform/engine/engine_impl.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace platform {

namespace {

Engine* g_engine = nullptr;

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

std::shared_ptr<Group> add_layer(Group& parent) {
    auto layer = std::make_shared<Group>();
    parent.insert(layer);
    return layer;
}

} // namespace

Engine::Impl::Impl(EngineOptions opts)
    : options(with_host_defaults(std::move(opts))),
      settings(read_settings(options.package_dir / "build-settings.json")),
      clock(options.virtual_clock, options.clock_epoch.value_or(real_epoch_seconds())),
      warmup(start_warmup(options)), window(options),
      files(options.package_dir, options.documents_dir, options.caches_dir), http(files), store(files) {
    std::error_code error;
    for (auto const& dir : {options.documents_dir, options.caches_dir, options.pictures_dir})
        if (!dir.empty())
            std::filesystem::create_directories(dir, error);
    RendererSetup setup;
    setup.content_width = options.content_width;
    setup.content_height = options.content_height;
    setup.scale = options.scale;
    setup.window = window.handle();
    setup.package_dir = options.package_dir;
    if (auto fonts = settings.find("fonts"); fonts != settings.end() && fonts->is_object())
        setup.font_map = *fonts;
    // Engine diagnostics stay out of the app's log, which holds what the app printed.
    setup.log = [](std::string const& line) { std::cerr << "tarnwick: " << line << '\n'; };
    setup.on_glyph_missing = whole_face_fetcher();
    if (warmup)
        warmup_started = warmup->plan();
    setup.warmup = std::move(warmup);
    renderer = Renderer::create(std::move(setup));
    root = std::make_shared<Group>();
    stage = add_layer(*root);
    scene_layer = add_layer(*stage);
    status_layer = add_layer(*root);
    ads_layer = add_layer(*root);
    dialogs_layer = add_layer(*root);
    status_bar =
        std::make_unique<StatusBar>(*status_layer, options.content_width, !options.system_status_bar);
    status_bar->update(clock.now_seconds());
}

Engine::Impl::~Impl() {
    // Scenes and services first: their objects may reach into the tree and the renderer.
    scenes.reset();
    ads.reset();
    dialogs.reset();
    status_bar.reset();
    if (root)
        root->remove_all();
}

void Engine::Impl::print(std::string const& line) {
    std::cout << line << '\n' << std::flush;
    log.push_back(line);
}

Engine::Engine(EngineOptions options) {
    if (g_engine)
        throw std::logic_error("an engine exists already");
    m_impl = std::make_unique<Impl>(std::move(options));
    g_engine = this;
    WidgetHost::set_current(this);
    try {
        auto& impl = *m_impl;
        impl.dialogs = std::make_unique<Dialogs>(*impl.dialogs_layer);
        impl.ads = std::make_unique<Ads>(*impl.ads_layer, impl.options.content_width,
                                         impl.options.content_height, ad_settings(impl.settings));
        impl.scenes = std::make_unique<SceneManager>(*impl.scene_layer, impl.transitions,
                                                     impl.options.content_width, impl.options.content_height);
    } catch (...) {
        g_engine = nullptr;
        WidgetHost::set_current(nullptr);
        throw;
    }
}

Engine::~Engine() {
    m_impl.reset();
    g_engine = nullptr;
    WidgetHost::set_current(nullptr);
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
bool Engine::has_app_store() const {
    return m_impl->options.app_store;
}
void Engine::set_default_background(Color color) {
    m_impl->background = color;
}

void Engine::set_content_height(float content_height) {
    auto& impl = *m_impl;
    if (!(content_height >= 1) || content_height == impl.options.content_height)
        return;
    impl.options.content_height = content_height;
    float width = impl.options.content_width;
    impl.window.set_size(impl.options);
    impl.renderer->set_content_size(width, content_height);
    impl.scenes->set_content_size(width, content_height);
    impl.ads->set_content_size(width, content_height);
    inject_system({"resize"});
}

void Engine::add_key_listener(std::function<bool(KeyEvent const&)> listener) {
    m_impl->key_listeners.push_back(std::move(listener));
}

void Engine::add_system_listener(std::function<void(SystemEvent const&)> listener) {
    m_impl->system_listeners.push_back(std::move(listener));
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

void Engine::set_opened_key(std::function<std::string()> opened) {
    m_impl->opened_key = std::move(opened);
}

std::string Engine::opened_key() const {
    return m_impl->opened_key ? m_impl->opened_key() : std::string();
}

bool Engine::busy() const {
    return m_impl->http.has_pending() || m_impl->transitions.running();
}

} // namespace platform
