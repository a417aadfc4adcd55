#pragma once

#include "platform/base/geometry.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/button.h"
#include "screens/game_page/game_page.h"
#include "screens/state_page/state_page.h"
#include "tests/support/headless_engine.h"
#include "tests/support/server_process.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pagetest {

// A port on loopback where nothing listens: every transfer fails at once.
inline constexpr char unreachable_server[] = "http://127.0.0.1:9";

// Two states; the second, Ohio, runs three games.
nlohmann::json catalogue();
// Ohio chosen, with its game list in an order of its own.
nlohmann::json ohio_settings();
// The cached feed of each Ohio game: four draws, the newest first.
nlohmann::json feed(std::string const& gameId);

struct Launch {
    std::string appType = "State";
    float content_width = 320;
    std::optional<nlohmann::json> settings = ohio_settings();
    // The cached "states.rss"; nothing for none.
    std::optional<std::string> cached = catalogue().dump();
    std::string server = unreachable_server;
    // Otherwise the advertising stand-in never fills an interstitial, so every page change is immediate.
    bool interstitials = false;
    // The Ohio games' feed files in the caches directory.
    bool cached_feeds = true;
    // Otherwise the real payouts overlay.
    bool payouts_stand_in = true;
    // The application start event before the first frame, as the app sends it.
    bool start_event = false;
    // As a browser's page runs: under the phone's own status bar, with no store.
    bool browser = false;
};

// Stands in for the payouts overlay: keeps its parameters, closes on a tap anywhere as the overlay does
// (hidden scenes removed, then the overlay), and asks the page beneath to resume as it begins to hide.
class PayoutsStandIn : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;
    void hide(platform::SceneEvent const& event) override;

    nlohmann::json const& params() const { return m_params; }
    // The page beneath, while the overlay is up.
    platform::Scene* parent() const { return m_parent; }

private:
    nlohmann::json m_params;
    platform::Scene* m_parent = nullptr;
};

// The app started headless over a package and data folders of its own, on the state page when settings are
// saved; the chooser "feed" is a placeholder and "payouts" a stand-in.
class PageTest : public testing::Test {
protected:
    void TearDown() override;

    void start(Launch const& setup = {});
    // The app started as start() does, before its first frame.
    void launch(Launch const& setup = {});
    // The sample server on the build's data set, with the fault options given, and the app on its second
    // state, California, with every game in the menu and no feed cached; then the application start event.
    void start_served(std::vector<std::string> const& faults = {}, Launch setup = {});
    // The data folder start_served serves; the build's sample data when empty.
    std::filesystem::path m_served_data;
    // The served catalogue's California games, by row (from 1).
    std::string served_game_id(int row);
    std::string served_game_name(int row);
    platform::Engine& engine() { return m_headless->engine(); }
    std::filesystem::path documents() const { return m_headless->dir() / "data" / "documents"; }
    std::filesystem::path caches() const { return m_headless->dir() / "data" / "caches"; }

    screens::StatePage* page();
    // The current scene when it is a game page.
    screens::GamePage* game_page();
    std::string current_scene();
    nlohmann::json current_params();

    void frames(int count = 1);
    void run_for(double ms);
    // Frames until no transfer is pending and no transition runs.
    void settle();
    // Frames until the condition holds; fails when 10 s of the virtual clock pass first.
    void frames_until(std::function<bool()> const& condition);
    // Moves the transfers on until none is pending, their completions running, with no frame: the clock
    // stands still, so no transition, timer or drawing moves meanwhile.
    void transfers_until_idle();

    void touch(platform::TouchPhase phase, float x, float y);
    void tap(float x, float y);
    void tap(platform::Bounds const& bounds) { tap(bounds.center().x, bounds.center().y); }
    // Moves the finger by dy in steps of at most 10, holds it, then lifts it.
    void drag(float x, float y, float dy);
    // A touch that begins on the button; it ends one frame later unless hold.
    void press(platform::Button& button, bool hold = false);
    platform::Button& menu_button();
    void back_key();
    // Taps the alerts' buttons away.
    void dismiss_alerts();

    // A tap on the state page's row, by position.
    void open_game(int row);
    // A point on the current game page's row.
    platform::Point on_draw(int row);

    // The topmost shown text on screen whose whole text is this.
    std::optional<platform::Bounds> find_text(std::string const& text);
    // Catalogue downloads started so far.
    int catalogue_downloads();
    // Transfers so far whose url holds this.
    int transfers_to(std::string const& part);
    // The server outlives the app, which closes its connections first.
    std::unique_ptr<testing_support::ServerProcess> m_server;

private:
    testing_support::TempDir m_package;
    nlohmann::json m_served_states;
    std::unique_ptr<testing_support::HeadlessEngine> m_headless;
};

// The build's sample data set.
std::filesystem::path sample_data();

// The first button with this id under the group.
platform::Button* find_button(platform::Group& group, std::string const& id);

} // namespace pagetest
