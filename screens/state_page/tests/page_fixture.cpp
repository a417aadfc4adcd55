/*
 * Drives the whole app headless for the state page tests and feeds it canned JSON. The free
 * functions build a catalogue, settings and feeds that agree on game ids. launch writes them to
 * disk around the creation of the engine and starts the app, and start and start_served build on
 * it. The remaining helpers inject touches or keys, advance frames and look at the scenes, the
 * stage dump or the transfer list. They reach the engine through m_headless, so launch must have
 * run before they are used.
 */
#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/test_support.h"

#include "app/context.h"
#include "app/print.h"
#include "app/start.h"
#include "platform/draw/display.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/placeholder_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace pagetest {

using nlohmann::json;

namespace {

// Without a jackpot the key is left out altogether, not set to null.
json game(std::string id, std::string name, std::string numbers, std::optional<std::string> jackpot = {}) {
    json element = {{"@attributes", {{"game_id", id}, {"game_name", name}}},
                    {"lastdraw_date", "3/4/2016"},
                    {"lastdraw_numbers", numbers},
                    {"nextdraw_date", "3/7/2016"}};
    if (jackpot)
        element["jackpot"] = *jackpot;
    return element;
}

// The flag is stored inverted: interstitials false writes neverFill true. The server named here is
// the unreachable one whatever the test asks for; Launch::server travels separately, through the
// engine options.
json build_settings(std::string const& appType, bool interstitials) {
    auto row = [](std::string id, std::string first, std::string second) {
        return json{{"iosID", id},          {"firstColor", first}, {"secondColor", second},
                    {"bannerAndroid", "b"}, {"intAndroid", "i"},   {"bannerIOS", "b"},
                    {"intIOS", "i"}};
    };
    return {
        {"appType", appType},
        {"State", "Ohio"},
        {"serverURL", unreachable_server},
        {"ads", {{"neverFill", !interstitials}}},
        {"stateProfile", {{"Default", row("100", "blue", "darkBlue")}, {"Ohio", row("300", "red", "blue")}}}};
}

} // namespace

void PayoutsStandIn::create(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    m_params = event.params;
    m_parent = event.parent;
    float width = engine.content_width(), height = engine.content_height();
    auto dismiss = platform::new_rect(view(), width / 2, height / 2, width, height);
    // The rectangle covers the whole content area unseen, so it has to be made hit testable
    // explicitly to receive the closing tap.
    dismiss->set_alpha(0);
    dismiss->set_hit_testable(true);
    dismiss->on_tap = [](platform::TapEvent const&) {
        auto& scenes = platform::Engine::get().scenes();
        scenes.remove_hidden();
        scenes.remove_scene("payouts");
        return true;
    };
}

// Acts in the will phase only, so the host is resumed once per hide. The host comes from the
// event, which is why m_parent can be cleared first; a parent that is no PayoutsHost is left
// alone.
void PayoutsStandIn::hide(platform::SceneEvent const& event) {
    if (event.phase != platform::ScenePhase::will)
        return;
    m_parent = nullptr;
    if (auto* host = dynamic_cast<screens::PayoutsHost*>(event.parent))
        host->resumeGame();
}

json catalogue() {
    return json::array({
        {{"@attributes", {{"stateprov_name", "Iowa"}, {"stateprov_id", "IA"}}},
         {"game", {game("IA1", "Pick 3", "1-2-3")}}},
        {{"@attributes", {{"stateprov_name", "Ohio"}, {"stateprov_id", "OH"}}},
         {"game",
          {game("OH1", "Classic Lotto", "04-11-19-28-33-41", "2500000"), game("OH2", "Pick 3", "5-0-9"),
           game("OH3", "Rolling Cash 5", "02-13-20-27-35")}}},
    });
}

// stateNum counts from 1, so 2 is the catalogue's element at index 1. The first menu entry is OH3
// while the first catalogue game is OH1, so a mix-up of the two orders shows.
json ohio_settings() {
    return {{"stateName", "Ohio"},
            {"stateID", "OH"},
            {"stateNum", 2},
            {"menuInfo",
             {{{"gameId", "OH3"}, {"gamename", "Rolling Cash 5"}},
              {{"gameId", "OH1"}, {"gamename", "Classic Lotto"}},
              {{"gameId", "OH2"}, {"gamename", "Pick 3"}}}}};
}

// The newest date equals the catalogue's lastdraw_date and falls one day before the clock that
// launch sets. Only OH1 carries a jackpot, as in the catalogue, and only OH2 has three-number
// draws.
json feed(std::string const& gameId) {
    json draws = json::array();
    for (char const* date : {"2016-03-04", "2016-03-03", "2016-03-02", "2016-03-01"}) {
        json draw = {{"date", date}, {"lastDrawNumbers", gameId == "OH2" ? "5-0-9" : "02-13-20-27-35"}};
        if (gameId == "OH1")
            draw["nextJackpot"] = "2500000";
        draws.push_back(draw);
    }
    return draws;
}

std::filesystem::path sample_data() {
    return testing_support::build_dir() / "sample-data";
}

// The app is dropped while its engine still exists, then the engine goes, then the server.
// m_server is null unless start_served ran, and resetting a null pointer does nothing.
void PageTest::TearDown() {
    app::drop_myapp();
    app::install_print_gate(true);
    m_headless.reset();
    m_server.reset();
}

void PageTest::start(Launch const& setup) {
    launch(setup);
    settle();
}

// The order matters: the package files exist before the engine that is pointed at them, while the
// caches and documents paths come from m_headless and can be written only after it. All data is in
// place before app::start.
void PageTest::launch(Launch const& setup) {
    testing_support::write_file(m_package.path() / "build-settings.json",
                                build_settings(setup.appType, setup.interstitials).dump());
    testing_support::write_file(m_package.path() / "states.rss", catalogue().dump());
    m_headless = std::make_unique<testing_support::HeadlessEngine>([&](platform::EngineOptions& options) {
        options.package_dir = m_package.path();
        options.content_width = setup.content_width;
        options.server_override = setup.server;
        // In full 21:06:40 UTC, between the catalogue's last draw on 3/4 and its next on 3/7.
        options.clock_epoch = 1457212000; // 5 March 2016
        options.system_status_bar = setup.browser;
        options.app_store = !setup.browser;
    });
    if (setup.cached)
        testing_support::write_file(caches() / "states.rss", *setup.cached);
    if (setup.settings)
        testing_support::write_file(documents() / "settings.json", setup.settings->dump());
    // Writes OH1.rss, OH2.rss and OH3.rss, each named after its game id.
    if (setup.cached_feeds)
        for (char const* game : {"OH1", "OH2", "OH3"})
            testing_support::write_file(caches() / (std::string(game) + ".rss"), feed(game).dump());
    app::start();
    if (setup.start_event)
        engine().inject_system({"applicationStart"});
    engine().scenes().register_scene("feed",
                                     [] { return std::make_unique<testing_support::PlaceholderScene>(); });
    if (setup.payouts_stand_in)
        engine().scenes().register_scene("payouts", [] { return std::make_unique<PayoutsStandIn>(); });
}

// setup is taken by value because its settings, cached, server and cached_feeds are overwritten
// here; the caller's other fields survive. Leave start_event false, or the start event is sent
// twice.
void PageTest::start_served(std::vector<std::string> const& faults, Launch setup) {
    auto data = m_served_data.empty() ? sample_data() : m_served_data;
    std::vector<std::string> arguments{"--data", data.string()};
    arguments.insert(arguments.end(), faults.begin(), faults.end());
    m_server = std::make_unique<testing_support::ServerProcess>(arguments);
    ASSERT_TRUE(m_server->started()) << m_server->log();
    auto catalogue = testing_support::read_file(data / "states.json");
    m_served_states = json::parse(catalogue);
    json games = json::array();
    // The menu is built from the served data in catalogue order, so the menu's row n and
    // served_game_id(n) mean the same game.
    for (auto const& game : m_served_states.at(1).at("game"))
        games.push_back(
            {{"gameId", game["@attributes"]["game_id"]}, {"gamename", game["@attributes"]["game_name"]}});
    setup.settings =
        json{{"stateName", "California"}, {"stateID", "CA"}, {"stateNum", 2}, {"menuInfo", games}};
    setup.cached = catalogue;
    setup.server = m_server->url();
    setup.cached_feeds = false;
    start(setup);
    engine().inject_system({"applicationStart"});
    settle();
}

// Row 1 reads index 0. A row outside the list, or a call before start_served has filled
// m_served_states, throws from at().
std::string PageTest::served_game_id(int row) {
    return m_served_states.at(1).at("game").at(row - 1)["@attributes"]["game_id"];
}

std::string PageTest::served_game_name(int row) {
    return m_served_states.at(1).at("game").at(row - 1)["@attributes"]["game_name"];
}

// Looks the scene up by name, whether or not it is current, whereas game_page only considers the
// current scene. Both return null when there is no match.
screens::StatePage* PageTest::page() {
    return dynamic_cast<screens::StatePage*>(engine().scenes().find("statePage"));
}

screens::GamePage* PageTest::game_page() {
    return dynamic_cast<screens::GamePage*>(engine().scenes().current_scene());
}

std::string PageTest::current_scene() {
    return engine().scenes().current_scene_name();
}

// Gives a null json unless a PlaceholderScene is current. PayoutsStandIn is not one; its
// parameters are read through its own params().
json PageTest::current_params() {
    auto const* placeholder =
        dynamic_cast<testing_support::PlaceholderScene const*>(engine().scenes().current_scene());
    return placeholder ? placeholder->params() : json();
}

void PageTest::frames(int count) {
    for (int i = 0; i < count; ++i)
        engine().run_frame();
}

// Converts at 60 frames a second and rounds up: 50 ms is 3 frames, 200 ms is 12, and 10 ms still
// runs one.
void PageTest::run_for(double ms) {
    frames(int(std::ceil(ms * 60 / 1000)));
}

// Runs at least one frame even when idle, so that freshly injected events are taken up before busy
// is asked. The limit is real time, not the engine's clock.
void PageTest::settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        engine().run_frame();
    } while (engine().busy() && std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(engine().busy()) << "still busy after 10 s";
}

// The condition is tested before each frame, so one that already holds costs no frame. It is
// called many times, once more in the final assertion, and should have no side effects.
void PageTest::frames_until(std::function<bool()> const& condition) {
    constexpr int ten_seconds = 10 * 60;
    for (int frame = 0; frame < ten_seconds; ++frame) {
        if (condition())
            return;
        engine().run_frame();
    }
    // A loaded machine answers more slowly than frames run: transfers still under way are waited for,
    // up to ten seconds more.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && engine().http().has_pending() && std::chrono::steady_clock::now() < deadline) {
        engine().http().wait(50);
        engine().run_frame();
    }
    ASSERT_TRUE(condition()) << "not so after 10 s of frames and the transfers under way";
}

// Polling comes before each test of has_pending, so transfers started by a completion are waited
// for too. There is no time limit.
void PageTest::transfers_until_idle() {
    auto& http = engine().http();
    for (http.poll(); http.has_pending(); http.poll())
        http.wait(100);
}

// One frame follows every event, so the phases of a gesture never share a frame.
void PageTest::touch(platform::TouchPhase phase, float x, float y) {
    engine().inject_touch(phase, x, y);
    frames();
}

void PageTest::tap(float x, float y) {
    touch(platform::TouchPhase::began, x, y);
    touch(platform::TouchPhase::ended, x, y);
}

// A dy of 45 gives 5 steps of 9; a dy of 0 still sends one move. Each point is computed from the
// start, so rounding errors do not add up.
void PageTest::drag(float x, float y, float dy) {
    touch(platform::TouchPhase::began, x, y);
    int steps = std::max(1, int(std::ceil(std::abs(dy) / 10)));
    for (int i = 1; i <= steps; ++i)
        touch(platform::TouchPhase::moved, x, y + dy * float(i) / float(steps));
    // Twelve frames without movement separate the last move from the lift, so the release does not
    // follow straight on the motion.
    run_for(200);
    touch(platform::TouchPhase::ended, x, y + dy);
}

// The centre is read once, so the touch ends where it began even if the button moves meanwhile.
// With hold, the caller has to send the ended phase.
void PageTest::press(platform::Button& button, bool hold) {
    auto centre = button.content_bounds().center();
    touch(platform::TouchPhase::began, centre.x, centre.y);
    if (!hold)
        touch(platform::TouchPhase::ended, centre.x, centre.y);
}

// Throws because ASSERT macros work only in functions returning void, and this one must return a
// reference.
platform::Button& PageTest::menu_button() {
    auto* button = find_button(*engine().scenes().current_scene()->view(), "menu");
    if (!button)
        throw std::runtime_error("no menu button on the current page");
    return *button;
}

// Down and up are both injected before the single frame, unlike the phases of a tap.
void PageTest::back_key() {
    engine().inject_key({"back", platform::KeyPhase::down});
    engine().inject_key({"back", platform::KeyPhase::up});
    frames();
}

// Alerts are read afresh on each pass, so several go one after another. An alert without an "OK"
// text fails the assertion and ends the loop.
void PageTest::dismiss_alerts() {
    while (!engine().dialogs().alerts_json().empty()) {
        auto ok = find_text("OK");
        ASSERT_TRUE(ok);
        tap(*ok);
    }
}

// Taps 20 below the row's top edge, then runs three more frames. That does not wait for the page
// change to finish; call settle for that.
void PageTest::open_game(int row) {
    ASSERT_NE(page(), nullptr);
    auto bounds = page()->list().row_group(row)->content_bounds();
    tap(60, bounds.top + 20);
    run_for(50);
}

// Needs a game page as the current scene, since game_page() is not checked for null. The point has
// the same offset in its row as open_game's tap.
platform::Point PageTest::on_draw(int row) {
    auto bounds = game_page()->list().row_group(row)->content_bounds();
    return {60, bounds.top + 20};
}

std::optional<platform::Bounds> PageTest::find_text(std::string const& text) {
    return testing_support::find_text(engine().dump()["stage"], text);
}

int PageTest::catalogue_downloads() {
    auto const& all = engine().http().transfers();
    return int(std::count_if(all.begin(), all.end(), [](auto const& t) { return t.file == "states.rss"; }));
}

// Matches any part of the url, so an empty string counts every transfer; catalogue_downloads
// compares the file name exactly instead.
int PageTest::transfers_to(std::string const& part) {
    auto const& all = engine().http().transfers();
    return int(std::count_if(all.begin(), all.end(),
                             [&](auto const& t) { return t.url.find(part) != std::string::npos; }));
}

// Searches depth first, finishing each child's subtree before its next sibling. The group's own id
// is not tested. The result is null when nothing matches and otherwise stays owned by the tree.
platform::Button* find_button(platform::Group& group, std::string const& id) {
    for (auto const& child : group.children()) {
        if (auto* button = dynamic_cast<platform::Button*>(child.get()); button && button->id() == id)
            return button;
        if (auto* inner = dynamic_cast<platform::Group*>(child.get()))
            if (auto* found = find_button(*inner, id))
                return found;
    }
    return nullptr;
}

} // namespace pagetest
