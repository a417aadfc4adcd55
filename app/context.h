#pragma once

#include "app/state_profile.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/scene_manager.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

// The record every module shares. Field names are the ones the pages and the dump use.
struct MyApp {
    double adTime = 0; // seconds since the epoch
    double adWait = 1200;
    int pageLoads = 0;
    bool adsOn = true;
    bool testMode = false;
    std::string currentScene;
    platform::SceneOptions sceneOptions;
    std::string iOSID;
    std::string appType = "State";
    bool intOut = false;
    bool reloadTrue = false;
    bool reloadTrueStates = false;
    std::string State;
    std::string bannerID;
    std::string interstitialID;
    float firstR = 0, firstG = 0, firstB = 0;
    platform::Color firstColor;
    std::string firstColorName;
    float secondR = 0, secondG = 0, secondB = 0;
    std::string secondColorName;
    std::string font;
    std::string fontBold;
    std::shared_ptr<platform::ImageSheet> icons;
    std::string theme;

    std::map<std::string, platform::Color, std::less<>> palette = {
        {"orange", {0.96f, 0.62f, 0.34f}},
        {"green", {0, 0.62f, 0.34f}},
        {"blue", {0, 0.38f, 0.62f}},
        {"medBlue", {0.255f, 0.62f, 0.82f}},
        {"darkBlue", {0, 0, 0.4f}},
        {"lightBlue", {0, 0.722f, 0.894f}},
        {"lightGreen", {0.36f, 0.71f, 0.19f}},
        {"red", {0.86f, 0.2f, 0.1f}},
        {"yellow", {0.906f, 0.683f, 0}},
        {"purple", {0.404f, 0.25f, 0.569f}},
        {"white", {0, 0, 0}},
        {"pink", {0.88f, 0.46f, 0.78f}},
    };
    StateProfile stateProfile;

    // Platform flags: exactly one holds; every platform that is not iOS counts as Android.
    bool ios = false;
    bool android = true;
};

// The build-settings module "data": the build's default state, spelled as the catalogue spells it.
struct BuildData {
    std::string State;
};
BuildData data();

// The shared record, built on the first request (which starts the catalogue download and, on a first
// start of the single-state edition, saves the first-run settings).
MyApp& myapp();
// Drops the record so that the next request builds a new one, as a new run would (tests only).
void drop_myapp();

// Ad unit ids, store id and colours from a profile row; a white second colour gives way to the first.
void apply_profile(MyApp& context, ProfileRow const& row);

// Every scalar field under its name, colours as [r, g, b].
nlohmann::json dump_context(MyApp const& context);

} // namespace app
