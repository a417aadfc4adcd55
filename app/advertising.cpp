#include "app/advertising.h"

#include "app/context.h"
#include "platform/engine/engine.h"
#include "platform/widgets/ads.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr char provider[] = "admob";

// Where the banner goes, taken once at set-up: the left edge of the visible screen, and the bottom of the
// content, which the plug-in reads as "along the bottom edge".
struct BannerPlace {
    float x = 0, y = 0;
};
BannerPlace g_banner_place;

void show_banner() {
    auto const& context = myapp();
    auto& engine = platform::Engine::get();
    // The bottom as it is now: a turn of the screen moves it.
    engine.ads().show_banner(context.bannerID, context.testMode, g_banner_place.x,
                             std::max(g_banner_place.y, engine.content_height()));
}

void load_interstitial() {
    auto const& context = myapp();
    platform::Engine::get().ads().load_interstitial(context.interstitialID, context.testMode);
}

void on_ad_event(platform::AdEvent const& event) {
    if (event.is_error) {
        // An interstitial that failed stays unrequested; only the banner is asked for again.
        show_banner();
        return;
    }
    if (event.type != "interstitial" || event.phase != "shown")
        return;
    auto& context = myapp();
    context.intOut = false;
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    scenes.go_to(context.currentScene, context.sceneOptions);
    show_banner();
    load_interstitial();
}

} // namespace

void setup_advertising() {
    auto const& context = myapp();
    if (!context.adsOn)
        return;
    auto& engine = platform::Engine::get();
    g_banner_place = {engine.screen_origin_x(), engine.content_height()};
    engine.ads().init(provider, context.interstitialID, on_ad_event);
    show_banner();
    load_interstitial();
}

void navigateWithAd(std::string const& sceneName, platform::SceneOptions const& options,
                    HiddenScenes hidden) {
    auto& context = myapp();
    auto& engine = platform::Engine::get();
    auto& ads = engine.ads();
    context.pageLoads += 1;
    double now = std::floor(engine.clock().now_seconds());
    if (context.adTime + context.adWait < now && ads.is_interstitial_loaded() && context.pageLoads % 2 == 0) {
        // The listener makes the change once the interstitial has been shown.
        context.adTime = now;
        context.intOut = true;
        ads.hide();
        ads.show_interstitial(context.interstitialID, context.testMode);
        return;
    }
    auto& scenes = engine.scenes();
    scenes.remove_hidden(hidden == HiddenScenes::recycle);
    scenes.go_to(sceneName, options);
}

} // namespace app
