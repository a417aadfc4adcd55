#include "app/context.h"
#include "app/start.h"
#include "app/tests/app_fixture.h"
#include "data/settings.h"
#include "platform/draw/image.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/scenes/scene_manager.h"
#include "platform/storage/json_store.h"
#include "platform/widgets/dialogs.h"
#include "screens/chooser/chooser.h"
#include "tests/support/placeholder_scene.h"
#include "ui/widget_extras.h"

#include <algorithm>

namespace {

using nlohmann::json;
using platform::TouchPhase;

json state(std::string const& name, std::string const& id, std::vector<std::string> const& game_ids = {}) {
    auto games = json::array();
    for (auto const& game_id : game_ids)
        games.push_back({{"@attributes", {{"game_id", game_id}, {"game_name", "Game " + game_id}}},
                         {"lastdraw_date", "03/04/2016"},
                         {"lastdraw_numbers", "1-2-3"},
                         {"nextdraw_date", "03/07/2016"}});
    return {{"@attributes", {{"stateprov_name", name}, {"stateprov_id", id}}}, {"game", games}};
}

json const packaged =
    json::array({state("Iowa", "IA", {"IA1", "IA2"}), state("Ohio", "OH", {"OH1", "OH2", "OH3"}),
                 state("Texas", "TX", {"TX1"})});
// What the data server sends now; the chooser never lists it.
json const cached = json::array({state("Cached State", "CS", {"CS1"})});

std::string repeat(std::string const& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// What the state page found when it was made.
struct StatePageVisit {
    std::optional<json> settings;
    std::vector<platform::TransferRecord> transfers;
};

class RecordingStatePage : public platform::Scene {
public:
    explicit RecordingStatePage(std::vector<StatePageVisit>& visits) : m_visits(visits) {}
    void create(platform::SceneEvent const&) override {
        auto& engine = platform::Engine::get();
        m_visits.push_back({engine.store().load(data::settings_file), engine.http().transfers()});
    }

private:
    std::vector<StatePageVisit>& m_visits;
};

// The all-states edition at its first start with a catalogue already cached, so the chooser opens at once.
class ChooserTest : public apptest::AppFixture {
protected:
    void start_app(std::optional<json> const& catalogue = packaged) {
        m_package = make_package(apptest::build_settings("All", "Iowa"),
                                 catalogue ? std::optional(catalogue->dump()) : std::nullopt);
        start_engine(m_package);
        write_file(caches() / "states.rss", cached.dump());
        app::start();
        scenes().register_scene("statePage",
                                [this] { return std::make_unique<RecordingStatePage>(m_visits); });
        for (char const* page : {"gamePage", "gamePage2"})
            scenes().register_scene(page,
                                    [] { return std::make_unique<testing_support::PlaceholderScene>(); });
        settle();
        ASSERT_EQ(scenes().current_scene_name(), "feed");
    }

    platform::SceneManager& scenes() { return engine().scenes(); }
    screens::Chooser& chooser() { return dynamic_cast<screens::Chooser&>(*scenes().find("feed")); }
    void replace_package_catalogue(json const& catalogue) {
        write_file(m_package / "states.rss", catalogue.dump());
    }

    // The names on the rows drawn now, top to bottom.
    std::vector<std::string> row_names() {
        std::vector<std::string> names;
        auto* list = chooser().list();
        for (int i = 1; i <= list->num_rows(); ++i) {
            auto row = list->row_group(i);
            if (!row)
                continue;
            for (auto const& child : row->children())
                if (auto const* text = dynamic_cast<platform::Text const*>(child.get()))
                    names.push_back(text->text());
        }
        return names;
    }

    // Drags the list down by distance in small steps, lets go, and waits until it has sprung back.
    void pull(float distance) {
        float x = 160, y = 200;
        engine().inject_touch(TouchPhase::began, x, y);
        engine().run_frame();
        for (int step = 1; step <= 10; ++step) {
            engine().inject_touch(TouchPhase::moved, x, y + distance * float(step) / 10);
            engine().run_frame();
        }
        engine().inject_touch(TouchPhase::ended, x, y + distance);
        settle();
    }

    void touch(float x, float y, double held_ms = 0) {
        engine().inject_touch(TouchPhase::began, x, y);
        engine().run_frame();
        run_for(held_ms);
        engine().inject_touch(TouchPhase::ended, x, y);
        settle();
    }
    // The centre of row i (from 1) on the screen, with the list at rest.
    float row_y(int i) { return chooser().list()->y() + screens::Chooser::row_height * (float(i) - 0.5f); }

    // As the menu's "Change Location" does it.
    void change_location() {
        data::delete_settings();
        scenes().remove_hidden();
        scenes().go_to("feed", {.effect = "fade", .time_ms = 0, .params = {{"feedName", "states.rss"}}});
        settle();
    }

    std::filesystem::path m_package;
    std::vector<StatePageVisit> m_visits;
};

TEST(ChooserNames, LongNamesAreCutToTheLimitOfTheContentWidth) {
    struct Case {
        std::string name;
        float width;
        std::string shown;
    };
    std::string const twenty_six = "Abcdefghij Klmnopqrst Uvwx";
    Case const cases[] = {
        {twenty_six, 320, twenty_six},
        {twenty_six + "y", 320, twenty_six + "..."},
        {"", 320, ""},
        {std::string(42, 'a'), 500, std::string(42, 'a')}, // floor(500 / 11) - 3 = 42
        {std::string(43, 'a'), 500, std::string(42, 'a') + "..."},
        // Characters, not bytes: 26 two-byte letters fit, and a cut keeps whole letters.
        {repeat("\xc3\xa9", 26), 320, repeat("\xc3\xa9", 26)},
        {repeat("\xc3\xa9", 27), 320, repeat("\xc3\xa9", 26) + "..."},
        {"Iowa", 30, "..."}, // no room at all
    };
    for (auto const& c : cases)
        EXPECT_EQ(screens::shown_state_name(c.name, c.width), c.shown) << c.name << " at " << c.width;
}

TEST_F(ChooserTest, RowsShowTheNamesCutAtTwentySixCharactersOnA320WideScreen) {
    std::string const twenty_six = "Abcdefghij Klmnopqrst Uvwx";
    start_app(json::array({state(twenty_six, "A"), state(twenty_six + "y", "B")}));
    EXPECT_EQ(row_names(), (std::vector<std::string>{twenty_six, twenty_six + "..."}));
}

TEST_F(ChooserTest, LayoutBarSpinnerListAndRows) {
    start_app();
    auto& context = app::myapp();
    auto* view = scenes().find("feed")->view();
    float status = engine().status_bar_height();
    ASSERT_GT(status, 0);
    float bar_bottom = status + 50;

    std::shared_ptr<ui::NavigationBar> bar;
    for (auto const& child : view->children())
        if (auto found = std::dynamic_pointer_cast<ui::NavigationBar>(child))
            bar = found;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getLabel(), "Select A State");
    EXPECT_EQ(bar->_title->fill_color(), platform::white());
    EXPECT_EQ(bar->_title->font(), "HelveticaNeue");
    EXPECT_FALSE(bar->leftButton || bar->rightButton || bar->refreshButton || bar->refreshButton2);
    auto const* band = dynamic_cast<platform::Rect const*>(bar->children().front().get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->fill(), context.firstColor);

    auto* spinner = chooser().spinner();
    EXPECT_FALSE(spinner->is_visible());
    auto spun = spinner->content_bounds();
    EXPECT_FLOAT_EQ(spun.center().x, 160);
    EXPECT_FLOAT_EQ(spun.center().y, bar_bottom + 20);
    EXPECT_FLOAT_EQ(spun.width(), 32);

    auto* list = chooser().list();
    EXPECT_FLOAT_EQ(list->y(), bar_bottom);
    EXPECT_FLOAT_EQ(list->width(), 320);
    EXPECT_FLOAT_EQ(list->height(), 568 - bar_bottom);
    // The list lies over the spinner.
    auto const& children = view->children();
    auto index_of = [&](platform::DisplayObject const* object) {
        return std::find_if(children.begin(), children.end(),
                            [&](auto const& c) { return c.get() == object; }) -
               children.begin();
    };
    EXPECT_LT(index_of(spinner), index_of(list));

    ASSERT_EQ(list->num_rows(), 3);
    auto row = list->row_group(2);
    ASSERT_TRUE(row);
    float top = row->content_bounds().top;
    EXPECT_FLOAT_EQ(top, bar_bottom + 60);
    std::vector<std::pair<int, platform::Bounds>> icons;
    platform::Text const* name = nullptr;
    for (auto const& child : row->children()) {
        if (auto const* image = dynamic_cast<platform::Image const*>(child.get()))
            icons.push_back({image->frame(), image->content_bounds()});
        if (auto const* text = dynamic_cast<platform::Text const*>(child.get()))
            name = text;
    }
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].first, 13);
    EXPECT_EQ(icons[1].first, 15);
    EXPECT_FLOAT_EQ(icons[0].second.center().x, 20);
    EXPECT_FLOAT_EQ(icons[1].second.center().x, 300);
    for (auto const& [frame, bounds] : icons) {
        EXPECT_FLOAT_EQ(bounds.center().y, top + 30) << frame;
        EXPECT_FLOAT_EQ(bounds.width(), 40) << frame;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ohio");
    EXPECT_EQ(name->font(), context.fontBold);
    EXPECT_FLOAT_EQ(name->font_size(), 18);
    EXPECT_FLOAT_EQ(name->content_bounds().left, 42);
    EXPECT_FLOAT_EQ(name->content_bounds().center().y, top + 30);
}

TEST_F(ChooserTest, ListsThePackagedCatalogueNeverTheCachedOne) {
    start_app();
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Iowa", "Ohio", "Texas"}));
    // A reload reads the package again, and turns the activity indicator off.
    replace_package_catalogue(json::array({state("Utah", "UT")}));
    engine().dialogs().set_activity_indicator(true);
    touch(160, engine().status_bar_height() / 2);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Utah"}));
    EXPECT_FALSE(engine().dialogs().activity_indicator());
}

TEST_F(ChooserTest, WithoutAPackagedCatalogueTheListStaysEmptyAndNothingIsSaid) {
    start_app(std::nullopt);
    EXPECT_EQ(chooser().list()->num_rows(), 0);
    EXPECT_TRUE(engine().dialogs().alerts_json().empty());
}

TEST_F(ChooserTest, APullOfMoreThanSixtyReloadsOnceTheListReportsItsLimit) {
    start_app();
    auto* spinner = chooser().spinner();
    replace_package_catalogue(json::array({state("Utah", "UT")}));

    pull(60);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Iowa", "Ohio", "Texas"}));
    // Left turning, out of sight beneath the list.
    EXPECT_TRUE(spinner->is_visible());
    EXPECT_TRUE(spinner->is_turning());

    pull(61);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Utah"}));
    EXPECT_FALSE(spinner->is_visible());
    EXPECT_FALSE(spinner->is_turning());
}

TEST_F(ChooserTest, TheRefreshStripReloadsWithoutTouchingTheSpinner) {
    start_app();
    replace_package_catalogue(json::array({state("Utah", "UT")}));
    touch(160, engine().status_bar_height() / 2);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Utah"}));
    EXPECT_FALSE(chooser().spinner()->is_visible());
    EXPECT_FALSE(chooser().spinner()->is_turning());
}

TEST_F(ChooserTest, TappingAStateSavesItAndPrefetchesItsGamesBeforeTheStatePageIsMade) {
    struct Case {
        char const* touch;
        double held_ms;
    };
    for (auto const& c : {Case{"tap", 0}, Case{"release", 300}}) {
        start_app();
        auto transfers_before = transfers().size();
        touch(160, row_y(2), c.held_ms);

        EXPECT_EQ(scenes().current_scene_name(), "statePage") << c.touch;
        ASSERT_EQ(m_visits.size(), 1u) << c.touch;
        auto const& visit = m_visits.front();
        EXPECT_EQ(visit.settings, json({{"stateName", "Ohio"},
                                        {"stateID", "OH"},
                                        {"stateNum", 2},
                                        {"menuInfo",
                                         {{{"gameId", "OH1"}, {"gamename", "Game OH1"}},
                                          {{"gameId", "OH2"}, {"gamename", "Game OH2"}},
                                          {{"gameId", "OH3"}, {"gamename", "Game OH3"}}}}}))
            << c.touch;
        std::vector<std::pair<std::string, std::string>> prefetches;
        for (auto i = transfers_before; i < visit.transfers.size(); ++i)
            prefetches.push_back({visit.transfers[i].url, visit.transfers[i].file});
        std::string const base = apptest::unreachable_server;
        EXPECT_EQ(prefetches, (std::vector<std::pair<std::string, std::string>>{
                                  {base + "/lottery/gamepage.php?gameId=OH1", "OH1.rss"},
                                  {base + "/lottery/gamepage.php?gameId=OH2", "OH2.rss"},
                                  {base + "/lottery/gamepage.php?gameId=OH3", "OH3.rss"}}))
            << c.touch;
        // No page load is counted on the way, and the chooser has let go of its rows; the spinner the
        // touch set turning beneath them stops with the page, which no longer shows.
        EXPECT_EQ(app::myapp().pageLoads, 0) << c.touch;
        EXPECT_EQ(chooser().list()->num_rows(), 0) << c.touch;
        EXPECT_FALSE(chooser().spinner()->is_turning()) << c.touch;

        TearDown();
        std::filesystem::remove_all(documents());
        m_visits.clear();
    }
}

TEST_F(ChooserTest, ChangeLocationAndBackShowAFreshlyListedChooser) {
    start_app();
    touch(160, row_y(1));
    ASSERT_EQ(scenes().current_scene_name(), "statePage");
    scenes().go_to("gamePage", {.effect = "fade", .time_ms = 0});
    settle();
    replace_package_catalogue(json::array({state("Utah", "UT", {"UT1"}), state("Vermont", "VT")}));

    change_location();
    EXPECT_EQ(scenes().current_scene_name(), "feed");
    EXPECT_EQ(scenes().existing(), std::vector<std::string>{"feed"});
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Utah", "Vermont"}));
    EXPECT_FALSE(saved_settings());

    // The state page is made anew for the next choice.
    touch(160, row_y(1));
    EXPECT_EQ(scenes().current_scene_name(), "statePage");
    ASSERT_EQ(m_visits.size(), 2u);
    ASSERT_TRUE(m_visits.back().settings);
    EXPECT_EQ((*m_visits.back().settings)["stateName"], "Utah");
}

} // namespace
