#include "app/start.h"

#include "app/advertising.h"
#include "app/back_key.h"
#include "app/context.h"
#include "app/print.h"
#include "app/scenes.h"
#include "app/screen_turn.h"
#include "data/catalogue.h"
#include "data/game_feed.h"
#include "data/settings.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/storage/temporary_file.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/theme.h"
#include "screens/alerts/alert_watch.h"
#include "screens/alerts/alerts_page.h"
#include "screens/connection/connection_watch.h"
#include "screens/my_numbers/my_numbers.h"
#include "ui/file_exists.h"

#include <functional>
#include <string>

namespace app {

namespace {

// Diagnostic output of this build.
constexpr bool print_output = true;

// Whether settings were saved when the start script looked; the routing decides on it, also after its
// catalogue download.
bool g_settings_found = false;

// The page is there at once, rows and all: from the cached catalogue the first frame a start presents is
// the page itself, and after a download the results show the moment they can.
void open_first_screen() {
    platform::SceneOptions options;
    if (g_settings_found) {
        platform::Engine::get().scenes().go_to("statePage", options);
    } else {
        options.params = {{"feedName", ::data::catalogue_file}};
        platform::Engine::get().scenes().go_to("feed", options);
    }
}

// Removes the files of the directory whose names are taken, with a log line for each.
void remove_files(platform::Directory directory, std::function<bool(std::string const&)> const& taken) {
    auto const& files = platform::Engine::get().files();
    for (auto const& entry : files.list(directory)) {
        if (entry.is_directory || !taken(entry.name))
            continue;
        if (files.remove(entry.name, directory))
            print(entry.name + " removed");
        else
            print("Error removing file: " + entry.name);
    }
}

// After a failed first start, the blank page's one way on; the stage owns it.
std::weak_ptr<platform::Button> g_try_again;

void remove_try_again() {
    if (auto button = g_try_again.lock())
        button->remove_self();
    g_try_again.reset();
}

void show_try_again() {
    remove_try_again();
    auto& engine = platform::Engine::get();
    platform::ButtonOptions options;
    options.id = "tryAgain";
    options.label = "Try Again";
    options.font = platform::native_system_font;
    options.font_size = 18;
    options.width = 160;
    options.height = 44;
    auto const& first = myapp().firstColor;
    options.label_color = {first, {first.r, first.g, first.b, 0.5f}};
    auto button = std::make_shared<platform::Button>(std::move(options));
    button->set_position(engine.content_width() / 2, engine.content_height() / 2);
    button->on_event = [raw = button.get()](platform::ButtonEvent const& event) {
        if (event.phase != "ended" || !raw->takes({event.x, event.y}))
            return;
        remove_try_again();
        showScreen2();
    };
    engine.stage().insert(button);
    g_try_again = button;
}

void store_shared_look(MyApp& context) {
    context.font = "fonts/BebasNeueRegular.ttf";
    context.fontBold = "fonts/PragatiNarrow-Bold.ttf";
    context.theme = "widget_theme_android";
    context.icons = std::make_shared<platform::ImageSheet>("images/ios7icons.png", 40, 40, 20, 200, 160);
}

} // namespace

void start() {
    auto& engine = platform::Engine::get();
    register_scenes();

    engine.set_status_bar(platform::StatusBarMode::translucent);
    auto& context = myapp();
    g_settings_found = ::data::load_settings().has_value();
    engine.set_default_background(platform::white());
    install_print_gate(print_output);
    store_shared_look(context);
    platform::set_theme(context.theme);
    context.startRefreshDue = true;
    showScreen2();
    remove_temporary_leftovers();
    purge_caches();
    setup_advertising();
    engine.add_key_listener(on_key);
    engine.set_opened_key(opened_over_page);
    engine.add_system_listener(on_system_event);
    screens::start_alert_watch();
    screens::start_connection_watch();
}

bool showScreen2() {
    auto& engine = platform::Engine::get();
    engine.scenes().remove_hidden();
    if (ui::fileExists(::data::catalogue_file, platform::Directory::caches, "fileName does not exist")) {
        open_first_screen();
        return true;
    }
    engine.dialogs().set_activity_indicator(true);
    ::data::refresh_catalogue([](bool ok) {
        auto& dialogs = platform::Engine::get().dialogs();
        dialogs.set_activity_indicator(false);
        if (ok)
            open_first_screen();
        else
            ::data::show_feed_unavailable_alert(show_try_again);
    });
    return true;
}

void purge_caches() {
    remove_files(platform::Directory::caches, [](std::string const& name) { return name.size() > 10; });
}

void remove_temporary_leftovers() {
    for (auto directory : {platform::Directory::documents, platform::Directory::caches})
        remove_files(directory, platform::TemporaryFile::is_leftover);
}

bool on_key(platform::KeyEvent const& event) {
    auto& engine = platform::Engine::get();
    auto const& platform_name = engine.platform_name();
    bool back_key = platform_name == "Android" || platform_name == "WinPhone";
    // An alert lies over everything, a page's pad too: the back key answers it first.
    if (event.key_name == "back" && event.phase == platform::KeyPhase::up && back_key &&
        engine.dialogs().dismiss_front())
        return true;
    if (engine.scenes().current_scene_name() == "myNumbers" && engine.scenes().overlay_name().empty())
        if (auto* page = dynamic_cast<screens::MyNumbers*>(engine.scenes().find("myNumbers")))
            if (page->on_key(event))
                return true;
    if (engine.scenes().current_scene_name() == "alerts" && engine.scenes().overlay_name().empty())
        if (auto* page = dynamic_cast<screens::AlertsPage*>(engine.scenes().find("alerts")))
            if (page->on_key(event))
                return true;
    if (event.key_name == "back" && event.phase == platform::KeyPhase::up)
        return !back_key || go_back();
    if (event.key_name == "s" && event.phase == platform::KeyPhase::down) {
        engine.capture_to_photo_library();
        return true;
    }
    return false;
}

void on_system_event(platform::SystemEvent const& event) {
    if (event.type == "resize") {
        lay_out_again();
        return;
    }
    if (event.type != "applicationStart" && event.type != "applicationResume")
        return;
    if (event.type == "applicationResume" && !g_try_again.expired()) {
        remove_try_again();
        showScreen2();
    }
    auto& context = myapp();
    if (event.type == "applicationStart")
        context.startRefreshDue = false;
    if (context.intOut)
        return;
    context.reloadTrue = true;
    context.reloadTrueStates = true;
}

} // namespace app
