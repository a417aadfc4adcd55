#include "platform/widgets/ads.h"

#include "platform/base/clock.h"
#include "platform/draw/group.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/widgets/button.h"
#include "platform/widgets/widget_host.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

namespace {

constexpr char supported_provider[] = "admob";
constexpr float banner_height = 50;

void log(std::string const& line) {
    if (WidgetHost::exists())
        WidgetHost::get().print("ads: " + line);
}

std::shared_ptr<Text> new_label(std::string text, char const* font, float size, Color color, float x,
                                float y) {
    auto label = std::make_shared<Text>(TextOptions{std::move(text), font, size});
    label->set_fill_color(color);
    label->set_position(x, y);
    return label;
}

} // namespace

struct Ads::Impl {
    Impl(Group& layer, float width, float height, AdSettings settings)
        : content_width(width), content_height(height), settings(settings) {
        layer.insert(banner_layer);
        layer.insert(interstitial_layer);
    }

    double now() const {
        return WidgetHost::exists() ? WidgetHost::get().clock().monotonic_ms() : last_step_ms;
    }
    void record(std::string op, std::string const& unit = {}, bool test_mode = false) const {
        calls.push_back({{"op", std::move(op)}, {"unit", unit}, {"testMode", test_mode}});
    }
    bool usable(char const* op) const {
        if (!initialised)
            log(std::string(op) + " before a successful init is ignored");
        return initialised;
    }
    void schedule(double delay_ms, std::function<void()> action) {
        pending.push_back({now() + delay_ms, std::move(action)});
    }
    void deliver(AdEvent const& event) const {
        if (listener)
            listener(event);
    }
    float screen_left() const {
        return WidgetHost::exists() ? std::min(0.0f, WidgetHost::get().screen_origin_x()) : 0;
    }

    float content_width, content_height;
    AdSettings settings;
    std::shared_ptr<Group> banner_layer = std::make_shared<Group>();
    std::shared_ptr<Group> interstitial_layer = std::make_shared<Group>();
    bool initialised = false;
    std::string default_unit;
    std::function<void(AdEvent const&)> listener;
    bool loaded = false;
    struct Pending {
        double due_ms;
        std::function<void()> action;
    };
    std::vector<Pending> pending;
    double last_step_ms = 0;
    mutable nlohmann::json calls = nlohmann::json::array();
};

Ads::Ads(Group& layer, float content_width, float content_height, AdSettings settings)
    : m_impl(std::make_unique<Impl>(layer, content_width, content_height, settings)) {}

Ads::~Ads() = default;

void Ads::init(std::string const& provider, std::string const& default_unit,
               std::function<void(AdEvent const&)> listener) {
    m_impl->record("init", default_unit);
    m_impl->calls.back()["provider"] = provider;
    if (provider != supported_provider) {
        log("provider \"" + provider + "\" is not supported; init ignored");
        return;
    }
    m_impl->initialised = true;
    m_impl->default_unit = default_unit;
    m_impl->listener = std::move(listener);
}

void Ads::show_banner(std::string const& unit, bool test_mode, float x, float y) {
    m_impl->record("showBanner", unit, test_mode);
    if (!m_impl->usable("showBanner"))
        return;
    Impl& impl = *m_impl;
    impl.banner_layer->remove_all();
    float width = impl.content_width;
    // Kept on screen: a place at the content's bottom edge puts the strip along that edge.
    float top = std::clamp(y, 0.0f, std::max(0.0f, impl.content_height - banner_height));
    auto banner = std::make_shared<Group>();
    banner->set_position(x, top);
    auto strip = std::make_shared<Rect>(width, banner_height);
    strip->set_anchor(0, 0);
    strip->set_fill(grey(0.15f));
    // Like the phone's ad view, the strip keeps touches from the page beneath.
    strip->on_touch = [](TouchEvent const&) { return true; };
    strip->on_tap = [](TapEvent const&) { return true; };
    banner->insert(strip);
    banner->insert(new_label("Advertisement", native_system_font_bold, 14, white(), width / 2,
                             test_mode ? banner_height / 2 - 8 : banner_height / 2));
    if (test_mode)
        banner->insert(new_label("Test ad " + unit, native_system_font, 10, grey(0.8f), width / 2,
                                 banner_height / 2 + 10));
    impl.banner_layer->insert(banner);
    impl.schedule(0, [&impl] { impl.deliver({"banner", "loaded", false, ""}); });
}

void Ads::load_interstitial(std::string const& unit, bool test_mode) {
    m_impl->record("loadInterstitial", unit, test_mode);
    if (!m_impl->usable("loadInterstitial"))
        return;
    Impl& impl = *m_impl;
    if (impl.settings.never_fill)
        return;
    impl.schedule(impl.settings.load_delay_ms, [&impl] {
        if (impl.settings.fail_loads) {
            impl.deliver({"interstitial", "failed", true, "Request failed: no network connection"});
            return;
        }
        impl.loaded = true;
        impl.deliver({"interstitial", "loaded", false, ""});
    });
}

bool Ads::is_interstitial_loaded() const {
    m_impl->record("isLoaded");
    return m_impl->initialised && m_impl->loaded;
}

void Ads::hide() {
    m_impl->record("hide");
    if (m_impl->usable("hide"))
        m_impl->banner_layer->remove_all();
}

void Ads::show_interstitial(std::string const& unit, bool test_mode) {
    m_impl->record("showInterstitial", unit, test_mode);
    if (!m_impl->usable("showInterstitial"))
        return;
    Impl& impl = *m_impl;
    if (!impl.loaded) {
        log("showInterstitial without a loaded interstitial is ignored");
        return;
    }
    impl.loaded = false;
    impl.interstitial_layer->remove_all();

    float left = impl.screen_left();
    float width = impl.content_width - 2 * left, height = impl.content_height;
    auto cover = std::make_shared<Rect>(width, height);
    cover->set_anchor(0, 0);
    cover->set_position(left, 0);
    cover->set_fill(grey(0.08f));
    cover->on_touch = [](TouchEvent const&) { return true; };
    cover->on_tap = [](TapEvent const&) { return true; };
    impl.interstitial_layer->insert(cover);
    float cx = impl.content_width / 2;
    impl.interstitial_layer->insert(new_label("Advertisement", native_system_font_bold, 24, white(), cx,
                                              height / 2 - (test_mode ? 14 : 0)));
    if (test_mode)
        impl.interstitial_layer->insert(
            new_label("Test ad " + unit, native_system_font, 12, grey(0.8f), cx, height / 2 + 16));

    ButtonOptions options;
    options.id = "closeAd";
    options.label = "Close Ad";
    options.width = 90;
    options.height = 36;
    options.font = native_system_font_bold;
    options.label_color = {white(), white(0.5f)};
    auto backing = std::make_shared<Rect>(options.width, options.height);
    backing->set_fill(grey(0.3f));
    float close_x = impl.content_width - left - 10 - options.width / 2;
    float close_y = 30 + options.height / 2;
    backing->set_position(close_x, close_y);
    impl.interstitial_layer->insert(backing);
    auto close = std::make_shared<Button>(options);
    close->set_position(close_x, close_y);
    Button* raw = close.get();
    close->on_event = [this, raw](ButtonEvent const& event) {
        if (event.phase == "ended" && raw->takes({event.x, event.y}))
            close_interstitial();
    };
    impl.interstitial_layer->insert(close);
}

bool Ads::close_interstitial() {
    if (!interstitial_visible())
        return false;
    m_impl->interstitial_layer->remove_all();
    m_impl->deliver({"interstitial", "shown", false, ""});
    return true;
}

bool Ads::banner_visible() const {
    return m_impl->banner_layer->num_children() > 0;
}

std::optional<float> Ads::banner_top() const {
    if (!banner_visible())
        return std::nullopt;
    return m_impl->banner_layer->children().front()->y();
}

void Ads::set_content_size(float content_width, float content_height) {
    auto& impl = *m_impl;
    impl.content_width = content_width;
    impl.content_height = content_height;
    for (auto const& banner : impl.banner_layer->children())
        banner->set_y(std::max(0.0f, content_height - banner_height));
}

float Ads::banner_cover() const {
    if (!banner_visible())
        return 0;
    auto const& banner = *m_impl->banner_layer->children().front();
    return std::max(0.0f, m_impl->content_height - banner.y());
}

bool Ads::interstitial_visible() const {
    return m_impl->interstitial_layer->num_children() > 0;
}

nlohmann::json Ads::to_json() const {
    return {{"bannerVisible", banner_visible()},
            {"interstitialVisible", interstitial_visible()},
            {"calls", m_impl->calls}};
}

void Ads::step(double now_ms) {
    Impl& impl = *m_impl;
    impl.last_step_ms = now_ms;
    std::vector<Impl::Pending> due;
    std::erase_if(impl.pending, [&](Impl::Pending& p) {
        if (p.due_ms > now_ms)
            return false;
        due.push_back(std::move(p));
        return true;
    });
    std::stable_sort(due.begin(), due.end(),
                     [](auto const& a, auto const& b) { return a.due_ms < b.due_ms; });
    for (auto& p : due)
        p.action();
}

} // namespace platform
