#include "app/back_key.h"
#include "app/context.h"
#include "app/print.h"
#include "app/start.h"
#include "app/tests/app_fixture.h"
#include "platform/draw/image.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/theme.h"
#include "screens/chooser/chooser.h"
#include "screens/state_page/state_page.h"
#include "tests/support/gated_front.h"
#include "tests/support/placeholder_scene.h"
#include "tests/support/server_process.h"

#include <algorithm>

namespace {

using nlohmann::json;

std::string const catalogue = R"([{"@attributes": {"stateprov_name": "Iowa", "stateprov_id": "IA"},
    "game": [{"@attributes": {"game_id": "IA1", "game_name": "Pick 3"}}]}])";

class StartUp : public apptest::AppFixture {
protected:
    // A package of the given edition; the cached catalogue and saved settings only when asked for.
    void prepare(std::string const& appType, bool cached_catalogue, bool saved,
                 std::string const& platform_name = "Android",
                 std::string const& server = apptest::unreachable_server) {
        auto package = make_package(apptest::build_settings(appType, "Iowa"), catalogue);
        start_engine(package, platform_name, server);
        if (cached_catalogue)
            write_file(caches() / "states.rss", catalogue);
        if (saved)
            write_file(documents() / "settings.json",
                       R"({"stateName": "Iowa", "stateID": "IA", "stateNum": 1, "menuInfo": []})");
    }
    platform::SceneManager& scenes() { return engine().scenes(); }
    bool logged(std::string const& line) {
        auto const& log = engine().log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    int catalogue_downloads() {
        auto const& all = transfers();
        return int(
            std::count_if(all.begin(), all.end(), [](auto const& t) { return t.file == "states.rss"; }));
    }
};

// The first frame draws the page itself, its rows listed, and not a fade from an empty stage.
TEST_F(StartUp, CachedCatalogueAndSavedSettingsOpenTheStatePageAtOnceWithItsRows) {
    prepare("State", true, true);
    app::start();
    EXPECT_EQ(catalogue_downloads(), 1); // the context's own refresh; routing fetches nothing
    EXPECT_FALSE(engine().dialogs().activity_indicator());
    EXPECT_FALSE(scenes().changing());
    EXPECT_EQ(scenes().current_scene_name(), "statePage");
    auto* page = dynamic_cast<screens::StatePage*>(scenes().current_scene());
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->list().num_rows(), 0);
    EXPECT_EQ(page->view()->alpha(), 1);
}

TEST_F(StartUp, CachedCatalogueWithoutSettingsOpensTheChooserOnThePackagedCatalogue) {
    prepare("All", true, false);
    app::start();
    settle();
    ASSERT_EQ(scenes().current_scene_name(), "feed");
    auto const* chooser = dynamic_cast<screens::Chooser const*>(scenes().current_scene());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->list()->num_rows(), 1);
}

TEST_F(StartUp, FirstStartWithoutCatalogueShowsOnlyTheIndicatorThenTheAlertWhenTheDownloadFails) {
    prepare("State", false, false);
    app::start();
    EXPECT_TRUE(engine().dialogs().activity_indicator());
    EXPECT_EQ(scenes().current_scene_name(), "");
    EXPECT_EQ(catalogue_downloads(), 2);
    settle();
    EXPECT_FALSE(engine().dialogs().activity_indicator());
    EXPECT_EQ(scenes().current_scene_name(), "");
    EXPECT_EQ(
        engine().dialogs().alerts_json(),
        json::parse(
            R"([{"title": "Tarnwick", "message": "Feed temporarily unavaialble.", "buttons": ["OK"]}])"));
}

TEST_F(StartUp, StoresTheSharedLook) {
    prepare("State", true, true);
    app::start();
    auto const& context = app::myapp();
    EXPECT_EQ(context.font, "fonts/BebasNeueRegular.ttf");
    EXPECT_EQ(context.fontBold, "fonts/PragatiNarrow-Bold.ttf");
    EXPECT_EQ(context.theme, "widget_theme_android");
    EXPECT_EQ(platform::theme().name, "widget_theme_android");
    ASSERT_TRUE(context.icons);
    EXPECT_EQ(context.icons->asset(), "images/ios7icons.png");
    EXPECT_EQ(context.icons->num_frames(), 20);
    auto arrow = context.icons->frame_bounds(15);
    EXPECT_EQ(arrow.left, 160);
    EXPECT_EQ(arrow.top, 80);
    EXPECT_EQ(arrow.right, 200);
    EXPECT_EQ(engine().status_bar(), platform::StatusBarMode::translucent);
}

TEST_F(StartUp, PurgeRemovesCachedFilesWithNamesLongerThanTenCharacters) {
    prepare("State", true, true);
    write_file(caches() / "IA1234.rss", "ten");
    write_file(caches() / "IA12345.rss", "eleven");
    write_file(caches() / "101-2016-03-05.rss", "payouts");
    write_file(caches() / "two..dots.rss", "a name the files layer refuses");
    std::filesystem::create_directories(caches() / "a-long-directory-name");
    app::start();
    EXPECT_TRUE(std::filesystem::exists(caches() / "states.rss"));
    EXPECT_TRUE(std::filesystem::exists(caches() / "IA1234.rss"));
    EXPECT_TRUE(std::filesystem::exists(caches() / "a-long-directory-name"));
    EXPECT_FALSE(std::filesystem::exists(caches() / "IA12345.rss"));
    EXPECT_FALSE(std::filesystem::exists(caches() / "101-2016-03-05.rss"));
    EXPECT_TRUE(logged("IA12345.rss removed"));
    EXPECT_TRUE(logged("101-2016-03-05.rss removed"));
    EXPECT_TRUE(logged("Error removing file: two..dots.rss"));
    EXPECT_TRUE(std::filesystem::exists(caches() / "two..dots.rss"));
    auto const& log = engine().log();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](std::string const& line) { return line.find("removed") != std::string::npos; }),
        2);
}

// A kill between making a temporary file and writing it leaves an empty one behind.
TEST_F(StartUp, LeftoverTemporaryFilesGoFromDocumentsAndCachesAndNothingElseDoes) {
    prepare("State", true, true);
    std::filesystem::path const leftovers[] = {documents() / ".partial-Ab12Cz", caches() / ".partial-Zz9876"};
    std::filesystem::path const kept[] = {
        documents() / "settings.json", documents() / ".partial-abc", documents() / "notes.partial-Ab12Cz",
        documents() / "partial-Ab12Cz", documents() / ".partial-Ab12Cz.json"};
    for (auto const& file : leftovers)
        write_file(file, "");
    for (auto const& file : kept)
        if (!std::filesystem::exists(file))
            write_file(file, "the user's");
    std::filesystem::create_directories(documents() / ".partial-Dir123");
    app::start();
    for (auto const& file : leftovers)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (auto const& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::is_directory(documents() / ".partial-Dir123"));
}

TEST_F(StartUp, PrintGateDropsGatedLinesOnly) {
    prepare("State", true, true);
    app::start();
    app::print("through the gate");
    EXPECT_TRUE(logged("through the gate"));
    app::install_print_gate(false);
    app::print("dropped");
    app::reallyPrint("always");
    EXPECT_FALSE(logged("dropped"));
    EXPECT_TRUE(logged("always"));
}

TEST_F(StartUp, StartAndResumeSetTheReloadFlagsUnlessAnInterstitialIsUp) {
    prepare("State", true, true);
    app::start();
    auto& context = app::myapp();
    engine().inject_system({"applicationStart"});
    EXPECT_TRUE(context.reloadTrue);
    EXPECT_TRUE(context.reloadTrueStates);

    context.reloadTrue = context.reloadTrueStates = false;
    engine().inject_system({"applicationSuspend"});
    EXPECT_FALSE(context.reloadTrue);
    engine().inject_system({"applicationResume"});
    EXPECT_TRUE(context.reloadTrue);
    EXPECT_TRUE(context.reloadTrueStates);

    context.reloadTrue = context.reloadTrueStates = false;
    context.intOut = true;
    engine().inject_system({"applicationResume"});
    engine().inject_system({"applicationStart"});
    EXPECT_FALSE(context.reloadTrue);
    EXPECT_FALSE(context.reloadTrueStates);
}

class Keys : public StartUp {
protected:
    void start_on(std::string const& scene, std::string const& platform_name = "Android") {
        prepare("State", true, true, platform_name);
        app::start();
        for (char const* name : {"gamePage", "gamePage2", "payouts"})
            scenes().register_scene(name,
                                    [] { return std::make_unique<testing_support::PlaceholderScene>(); });
        settle();
        if (scene != "statePage") {
            scenes().go_to(scene);
            settle();
        }
        ASSERT_EQ(scenes().current_scene_name(), scene);
    }
    bool release(std::string const& key) { return engine().inject_key({key, platform::KeyPhase::up}); }
    bool press(std::string const& key) { return engine().inject_key({key, platform::KeyPhase::down}); }
};

TEST_F(Keys, BackFromEitherGamePageOpensTheStatePageAndCountsAPageLoad) {
    for (char const* page : {"gamePage", "gamePage2"}) {
        start_on(page);
        EXPECT_TRUE(release("back"));
        settle();
        EXPECT_EQ(scenes().current_scene_name(), "statePage") << page;
        EXPECT_EQ(app::myapp().pageLoads, 1) << page;
        app::drop_myapp();
        m_engine.reset();
    }
}

TEST_F(Keys, BackOverThePayoutsOverlayClosesOnlyTheOverlay) {
    start_on("gamePage");
    scenes().show_overlay("payouts", {.effect = "fade", .time_ms = 250, .is_modal = true});
    settle();
    ASSERT_EQ(scenes().overlay_name(), "payouts");
    EXPECT_TRUE(release("back"));
    settle();
    EXPECT_EQ(scenes().overlay_name(), "");
    EXPECT_EQ(scenes().current_scene_name(), "gamePage");
    EXPECT_EQ(app::myapp().pageLoads, 0);
}

TEST_F(Keys, BackElsewhereOrOnIosChangesNothing) {
    // On a first page with nothing open the back key is not the app's: a browser then leaves the site.
    struct Case {
        char const* scene;
        char const* platform;
        bool handled;
    };
    for (auto const& c : {Case{"statePage", "Android", false}, Case{"feed", "Android", false},
                          Case{"gamePage", "iPhone OS", true}}) {
        start_on(c.scene, c.platform);
        EXPECT_EQ(release("back"), c.handled) << c.scene;
        settle();
        EXPECT_EQ(scenes().current_scene_name(), c.scene) << c.scene;
        EXPECT_EQ(app::myapp().pageLoads, 0) << c.scene;
        app::drop_myapp();
        m_engine.reset();
    }
}

// An alert is answered before anything beneath it moves: as its last button would, one alert a key.
TEST_F(Keys, BackAnswersAnAlertFirstAsItsLastButton) {
    struct Case {
        std::vector<std::string> buttons;
        int answered;
    };
    for (auto const& c : {Case{{"OK"}, 0}, Case{{"Rate Now", "Not Now"}, 1}}) {
        SCOPED_TRACE(c.buttons.back());
        start_on("gamePage");
        std::vector<int> answers;
        engine().dialogs().show_alert("Tarnwick", "first", c.buttons,
                                      [&](int index) { answers.push_back(index); });
        engine().dialogs().show_alert("Tarnwick", "second", {"OK"});
        EXPECT_EQ(app::opened_over_page(), "alert");
        EXPECT_TRUE(release("back"));
        settle();
        EXPECT_EQ(answers, std::vector<int>{c.answered});
        EXPECT_EQ(engine().dialogs().alerts_json().size(), 1u);
        EXPECT_EQ(scenes().current_scene_name(), "gamePage");
        EXPECT_TRUE(release("back"));
        settle();
        EXPECT_TRUE(engine().dialogs().alerts_json().empty());
        EXPECT_EQ(scenes().current_scene_name(), "gamePage");
        EXPECT_EQ(app::opened_over_page(), "");
        app::drop_myapp();
        m_engine.reset();
    }
}

TEST_F(Keys, PressOfBackAndOtherKeysPassOn) {
    start_on("gamePage");
    EXPECT_FALSE(press("back"));
    EXPECT_FALSE(press("x"));
    EXPECT_FALSE(release("x"));
    EXPECT_FALSE(release("s"));
    EXPECT_EQ(scenes().current_scene_name(), "gamePage");
}

TEST_F(Keys, SCapturesTheScreenToThePhotoLibrary) {
    start_on("statePage");
    EXPECT_TRUE(press("s"));
    auto pictures_taken = std::distance(std::filesystem::directory_iterator(pictures()), {});
    EXPECT_EQ(pictures_taken, 1);
}

} // namespace

namespace {

// A data server answering with a catalogue of its own.
class StartUpWithServer : public StartUp {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_server_data.path());
        write_file(m_server_data.path() / "states.json", catalogue);
        m_server = std::make_unique<testing_support::ServerProcess>(
            std::vector<std::string>{"--data", m_server_data.path().string()});
        ASSERT_TRUE(m_server->started()) << m_server->log();
    }
    testing_support::TempDir m_server_data;
    std::unique_ptr<testing_support::ServerProcess> m_server;
};

TEST_F(StartUpWithServer, FirstStartWaitsForTheCatalogueThenOpensTheStatePage) {
    prepare("State", false, false, "Android", m_server->url());
    app::start();
    EXPECT_TRUE(engine().dialogs().activity_indicator());
    EXPECT_EQ(scenes().current_scene_name(), "");
    settle();
    EXPECT_FALSE(engine().dialogs().activity_indicator());
    EXPECT_EQ(scenes().current_scene_name(), "statePage");
    EXPECT_TRUE(std::filesystem::exists(caches() / "states.rss"));
    EXPECT_EQ(engine().dialogs().alerts_json(), json::array());
}

TEST_F(StartUpWithServer, FirstStartOfTheAllStatesEditionOpensTheChooserAfterTheDownload) {
    prepare("All", false, false, "Android", m_server->url());
    app::start();
    EXPECT_EQ(scenes().current_scene_name(), "");
    settle();
    EXPECT_EQ(scenes().current_scene_name(), "feed");
    EXPECT_FALSE(engine().dialogs().activity_indicator());
}

} // namespace

namespace {

// A data server with no catalogue to give until one is written into its folder, behind a gate that holds
// the catalogue's answer while the test looks at the download under way.
class StartUpWithoutCatalogue : public StartUp {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_server_data.path());
        m_server = std::make_unique<testing_support::ServerProcess>(
            std::vector<std::string>{"--data", m_server_data.path().string()});
        ASSERT_TRUE(m_server->started()) << m_server->log();
        m_gate = std::make_unique<testing_support::GatedFront>(m_server->url(), "/lottery/xmltojson.php");
        m_gate->open();
    }
    std::optional<platform::Bounds> shown(std::string const& text) {
        return testing_support::find_text(engine().dump()["stage"], text);
    }
    void tap(platform::Bounds const& bounds) {
        auto centre = bounds.center();
        engine().inject_touch(platform::TouchPhase::began, centre.x, centre.y);
        engine().run_frame();
        engine().inject_touch(platform::TouchPhase::ended, centre.x, centre.y);
        engine().run_frame();
    }
    testing_support::TempDir m_server_data;
    std::unique_ptr<testing_support::ServerProcess> m_server;
    std::unique_ptr<testing_support::GatedFront> m_gate;
};

TEST_F(StartUpWithoutCatalogue, AfterTheFirstStartsAlertTryAgainRerunsTheRoutingByATapOrAResume) {
    for (bool by_resume : {false, true}) {
        SCOPED_TRACE(by_resume ? "by a resume" : "by a tap");
        std::filesystem::remove(m_server_data.path() / "states.json");
        std::filesystem::remove(caches() / "states.rss");
        std::filesystem::remove(documents() / "settings.json");
        prepare("State", false, false, "Android", m_gate->url());
        app::start();
        settle();
        ASSERT_EQ(engine().dialogs().alerts_json().size(), 1u);
        EXPECT_FALSE(shown("Try Again")) << "the alert comes first, as it is";
        ASSERT_TRUE(shown("OK"));
        tap(*shown("OK"));
        EXPECT_EQ(scenes().current_scene_name(), "");

        // Still no catalogue: the indicator, the download and the same alert once more.
        for (bool served : {false, true}) {
            auto again = shown("Try Again");
            ASSERT_TRUE(again);
            EXPECT_NEAR(again->center().x, 160, 0.5);
            EXPECT_NEAR(again->center().y, engine().content_height() / 2, 0.5);
            if (served)
                write_file(m_server_data.path() / "states.json", catalogue);
            int before = catalogue_downloads();
            m_gate->shut();
            if (by_resume)
                engine().inject_system({"applicationResume"});
            else
                tap(*again);
            EXPECT_FALSE(shown("Try Again"));
            EXPECT_TRUE(engine().dialogs().activity_indicator());
            EXPECT_EQ(catalogue_downloads(), before + 1);
            m_gate->open();
            settle();
            EXPECT_FALSE(engine().dialogs().activity_indicator());
            if (!served) {
                EXPECT_EQ(engine().dialogs().alerts_json(),
                          json::parse(R"([{"title": "Tarnwick", "message": "Feed temporarily unavaialble.",
                                           "buttons": ["OK"]}])"));
                EXPECT_EQ(scenes().current_scene_name(), "");
                tap(*shown("OK"));
            }
        }
        EXPECT_EQ(scenes().current_scene_name(), "statePage");
        EXPECT_TRUE(engine().dialogs().alerts_json().empty());
        EXPECT_FALSE(shown("Try Again"));
        TearDown();
    }
}

TEST_F(StartUpWithoutCatalogue, TryAgainIsInTheSystemFontAndTheFirstColour) {
    prepare("State", false, false, "Android", m_server->url());
    app::start();
    settle();
    tap(*shown("OK"));
    platform::Text const* label = nullptr;
    for (auto const& child : engine().stage().children())
        if (auto const* button = dynamic_cast<platform::Button const*>(child.get()))
            for (auto const& part : button->children())
                if (auto const* text = dynamic_cast<platform::Text const*>(part.get()))
                    label = text->text() == "Try Again" ? text : label;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font(), platform::native_system_font);
    EXPECT_EQ(label->fill_color(), app::myapp().firstColor);
}

} // namespace
