#pragma once

#include "app/palette.h"
#include "app/state_profile.h"
#include "data/kept_answers.h"
#include "platform/base/geometry.h"
#include "platform/draw/image.h"
#include "platform/scenes/scene_manager.h"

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
    // From the start until its application start event, whose refresh the first page's listing pairs with.
    bool startRefreshDue = false;
    std::string State;
    std::string bannerID;
    std::string interstitialID;
    double firstR = 0, firstG = 0, firstB = 0;
    // The first colour as one value, for fills.
    platform::Color firstColor;
    std::string firstColorName;
    double secondR = 0, secondG = 0, secondB = 0;
    std::string secondColorName;
    std::string font;
    std::string fontBold;
    std::shared_ptr<platform::ImageSheet> icons;
    std::string theme;

    Palette palette = standard_palette();
    StateProfile stateProfile;

    // Platform flags: exactly one holds; every platform that is not iOS counts as Android.
    bool ios = false;
    bool android = true;

    // The last good jackpot answer per game and location answer per draw, saved for later runs
    // (saved_answers.h).
    ::data::KeptAnswers jackpotAnswers;
    ::data::KeptAnswers locationAnswers;
};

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
