#include "app/context.h"
#include "app/saved_answers.h"

#include "app/build_data.h"
#include "app/print.h"
#include "data/catalogue.h"
#include "data/json_fields.h"
#include "data/settings.h"
#include "platform/engine/engine.h"

namespace app {

namespace {

std::unique_ptr<MyApp> g_myapp;

ProfileRow const& default_row(MyApp const& context) {
    static ProfileRow const fallback = [] {
        ProfileRow row;
        row.firstColor = "blue";
        row.secondColor = "darkBlue";
        return row;
    }();
    auto found = context.stateProfile.find("Default");
    return found == context.stateProfile.end() ? fallback : found->second;
}

ProfileRow const& choose_row(MyApp& context) {
    if (context.appType == "All") {
        context.State = "Default";
        return default_row(context);
    }
    context.State = profile_key(context.State);
    auto found = context.stateProfile.find(context.State);
    if (found != context.stateProfile.end())
        return found->second;
    print("No stateProfile row for \"" + context.State + "\"; using Default");
    return default_row(context);
}

Rgb channels(MyApp const& context, std::string const& name) {
    auto found = context.palette.find(name);
    return found == context.palette.end() ? Rgb{} : found->second;
}

std::unique_ptr<MyApp> build_myapp() {
    auto& engine = platform::Engine::get();
    ::data::refresh_catalogue();

    auto context = std::make_unique<MyApp>();
    load_saved_answers(*context);
    auto const& settings = engine.package_settings();
    context->appType = ::data::text_member(settings, "appType").value_or(context->appType);
    context->State = data().State;
    if (auto const* rows = ::data::member(settings, "stateProfile"))
        context->stateProfile = read_state_profile(*rows);

    if (auto saved = ::data::load_settings())
        context->State = profile_key(saved->stateName);
    else if (context->appType == "State")
        ::data::create_first_run_settings(context->State);

    context->ios = engine.platform_name() == "iPhone OS";
    context->android = engine.platform_name() == "Android" || !context->ios;

    apply_profile(*context, choose_row(*context));
    return context;
}

} // namespace

MyApp& myapp() {
    if (!g_myapp) {
        g_myapp = build_myapp();
        platform::Engine::get().set_context_dump(
            [] { return g_myapp ? dump_context(*g_myapp) : nlohmann::json(); });
    }
    return *g_myapp;
}

void drop_myapp() {
    g_myapp.reset();
}

void apply_profile(MyApp& context, ProfileRow const& row) {
    context.bannerID = context.ios ? row.bannerIOS : row.bannerAndroid;
    context.interstitialID = context.ios ? row.intIOS : row.intAndroid;
    context.iOSID = row.iosID;

    auto first = channels(context, row.firstColor);
    context.firstR = first.r;
    context.firstG = first.g;
    context.firstB = first.b;
    context.firstColor = {float(first.r), float(first.g), float(first.b)};
    context.firstColorName = row.firstColor;

    auto second = channels(context, row.secondColor);
    context.secondR = second.r;
    context.secondG = second.g;
    context.secondB = second.b;
    context.secondColorName = row.secondColor;

    if (row.secondColor == "white") {
        context.secondR = first.r;
        context.secondG = first.g;
        context.secondB = first.b;
        context.secondColorName = row.firstColor;
        context.firstColorName = "white";
    }
}

nlohmann::json dump_context(MyApp const& context) {
    return {
        {"adTime", context.adTime},
        {"adWait", context.adWait},
        {"pageLoads", context.pageLoads},
        {"adsOn", context.adsOn},
        {"testMode", context.testMode},
        {"currentScene", context.currentScene},
        {"sceneOptions",
         {{"effect", context.sceneOptions.effect},
          {"time", context.sceneOptions.time_ms},
          {"params", context.sceneOptions.params}}},
        {"iOSID", context.iOSID},
        {"appType", context.appType},
        {"intOut", context.intOut},
        {"reloadTrue", context.reloadTrue},
        {"reloadTrueStates", context.reloadTrueStates},
        {"State", context.State},
        {"bannerID", context.bannerID},
        {"interstitialID", context.interstitialID},
        {"firstR", context.firstR},
        {"firstG", context.firstG},
        {"firstB", context.firstB},
        {"firstColor", {context.firstR, context.firstG, context.firstB}},
        {"firstColorName", context.firstColorName},
        {"secondR", context.secondR},
        {"secondG", context.secondG},
        {"secondB", context.secondB},
        {"secondColorName", context.secondColorName},
        {"font", context.font},
        {"fontBold", context.fontBold},
        {"icons", context.icons ? nlohmann::json(context.icons->asset()) : nlohmann::json()},
        {"theme", context.theme},
        {"ios", context.ios},
        {"android", context.android},
    };
}

} // namespace app
