#include "platform/draw/rect.h"
#include "platform/widgets/ads.h"
#include "platform/widgets/tests/widget_fixture.h"

#include <algorithm>

using namespace platform;

namespace {

// The engine's stand-in runs on the package's settings (the defaults here); a test that needs others
// makes one of its own over the stage and steps it itself.
class AdsTest : public WidgetTest {
protected:
    void make_ads(AdSettings settings) {
        layer = std::make_shared<Group>();
        stage().insert(layer);
        own = std::make_unique<Ads>(*layer, 320, 568, settings);
        ads = own.get();
    }
    void init() {
        ads->init("admob", "inter-1", [this](AdEvent const& event) {
            events.push_back(event);
            visible_at_event.push_back(ads->interstitial_visible());
        });
    }
    void run_ms(double ms) {
        for (int i = 0; i < int(ms / frame_ms + 0.5); ++i) {
            frames();
            if (own)
                own->step(engine().clock().monotonic_ms());
        }
    }
    std::vector<std::string> interstitial_phases() const {
        std::vector<std::string> phases;
        for (auto const& event : events)
            if (event.type == "interstitial")
                phases.push_back(event.phase + (event.is_error ? " (error)" : ""));
        return phases;
    }

    std::shared_ptr<Group> layer;
    std::unique_ptr<Ads> own;
    Ads* ads = &engine().ads();
    std::vector<AdEvent> events;
    std::vector<bool> visible_at_event;
};

TEST_F(AdsTest, AnInterstitialLoadsAfterTheDelayShowsAndReportsShownOnceClosed) {
    init();
    ads->load_interstitial("inter-1", true);
    run_ms(450);
    EXPECT_TRUE(interstitial_phases().empty());
    EXPECT_FALSE(ads->is_interstitial_loaded());
    run_ms(100);
    EXPECT_EQ(interstitial_phases(), (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ads->is_interstitial_loaded());

    ads->show_interstitial("inter-1", true);
    frames();
    EXPECT_TRUE(ads->interstitial_visible());
    EXPECT_FALSE(ads->is_interstitial_loaded());
    EXPECT_TRUE(find_text("Advertisement"));
    EXPECT_TRUE(find_text("Test ad inter-1"));
    EXPECT_EQ(interstitial_phases(), (std::vector<std::string>{"loaded"}));

    tap_text("Close Ad");
    EXPECT_FALSE(ads->interstitial_visible());
    EXPECT_FALSE(find_text("Advertisement"));
    EXPECT_EQ(interstitial_phases(), (std::vector<std::string>{"loaded", "shown"}));
    // The ad is gone by the time the shown phase arrives.
    EXPECT_FALSE(visible_at_event.back());
    EXPECT_FALSE(ads->close_interstitial());

    EXPECT_EQ(engine().dump()["ads"]["calls"], nlohmann::json::parse(R"([
        {"op": "init", "unit": "inter-1", "testMode": false, "provider": "admob"},
        {"op": "loadInterstitial", "unit": "inter-1", "testMode": true},
        {"op": "isLoaded", "unit": "", "testMode": false},
        {"op": "isLoaded", "unit": "", "testMode": false},
        {"op": "showInterstitial", "unit": "inter-1", "testMode": true},
        {"op": "isLoaded", "unit": "", "testMode": false}])"));
}

TEST_F(AdsTest, TheBackKeyPathClosesTheInterstitialAndItTakesTouchesMeanwhile) {
    make_ads({.load_delay_ms = 100});
    int page_touches = 0;
    auto page = std::make_shared<Rect>(320, 568);
    page->set_anchor(0, 0);
    page->on_touch = [&](TouchEvent const& event) {
        page_touches += event.phase == TouchPhase::began;
        return true;
    };
    stage().insert_at(0, page);
    init();
    ads->load_interstitial("inter-1", false);
    run_ms(150);
    ads->show_interstitial("inter-1", false);
    EXPECT_FALSE(find_text("Test ad inter-1"));
    tap(160, 300);
    EXPECT_EQ(page_touches, 0);
    EXPECT_TRUE(ads->close_interstitial());
    EXPECT_EQ(interstitial_phases(), (std::vector<std::string>{"loaded", "shown"}));
    tap(160, 300);
    EXPECT_EQ(page_touches, 1);
}

TEST_F(AdsTest, LoadSettingsForNoFillAndForErrors) {
    struct Case {
        char const* name;
        AdSettings settings;
        std::vector<std::string> phases;
    };
    for (Case c : {Case{"never fills", {.never_fill = true}, {}},
                   Case{"fails", {.fail_loads = true}, {"failed (error)"}}}) {
        SCOPED_TRACE(c.name);
        stage().remove_all();
        events.clear();
        make_ads(c.settings);
        init();
        ads->load_interstitial("inter-1", true);
        run_ms(3000);
        EXPECT_EQ(interstitial_phases(), c.phases);
        EXPECT_FALSE(ads->is_interstitial_loaded());
        ads->show_interstitial("inter-1", true);
        EXPECT_FALSE(ads->interstitial_visible());
    }
}

TEST_F(AdsTest, TheBannerIsAStripAlongTheGivenPlaceUntilHidden) {
    make_ads({});
    init();
    ads->show_banner("ban-1", true, 0, 568);
    run_ms(50);
    EXPECT_TRUE(ads->banner_visible());
    ASSERT_EQ(layer->children().size(), 2u);
    auto banner =
        std::static_pointer_cast<Group>(std::static_pointer_cast<Group>(layer->children()[0])->children()[0]);
    Bounds strip = banner->content_bounds();
    EXPECT_FLOAT_EQ(strip.left, 0);
    EXPECT_FLOAT_EQ(strip.top, 518);
    EXPECT_FLOAT_EQ(strip.right, 320);
    EXPECT_FLOAT_EQ(strip.bottom, 568);
    EXPECT_TRUE(find_text("Advertisement"));
    EXPECT_TRUE(find_text("Test ad ban-1"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, "banner");
    EXPECT_FALSE(events[0].is_error);

    ads->hide();
    EXPECT_FALSE(ads->banner_visible());
    EXPECT_FALSE(find_text("Advertisement"));
    ads->show_banner("ban-1", false, 0, 100);
    EXPECT_FALSE(find_text("Test ad ban-1"));
    EXPECT_TRUE(ads->to_json()["bannerVisible"].get<bool>());
}

// A turn of the screen moves a shown banner to the new bottom edge, and it covers the same there.
TEST_F(AdsTest, TheBannerFollowsTheBottomEdgeWhenTheScreenTurns) {
    make_ads({});
    init();
    EXPECT_FLOAT_EQ(ads->banner_cover(), 0);
    ads->show_banner("ban-1", true, 0, 568);
    run_ms(50);
    EXPECT_FLOAT_EQ(ads->banner_cover(), 50);
    for (float height : {320.0f, 692.0f}) {
        SCOPED_TRACE(height);
        ads->set_content_size(320, height);
        auto banner = std::static_pointer_cast<Group>(layer->children()[0])->children()[0];
        EXPECT_FLOAT_EQ(banner->content_bounds().bottom, height);
        EXPECT_FLOAT_EQ(ads->banner_cover(), 50);
    }
}

TEST_F(AdsTest, AnotherProviderIsLoggedAndIgnored) {
    make_ads({.load_delay_ms = 100});
    ads->init("other", "inter-1", [this](AdEvent const& event) { events.push_back(event); });
    ads->show_banner("ban-1", true, 0, 568);
    ads->load_interstitial("inter-1", true);
    run_ms(500);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads->banner_visible());
    EXPECT_FALSE(ads->is_interstitial_loaded());
    auto const& log = engine().log();
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](auto const& l) { return l.find("\"other\"") != l.npos; }));
    EXPECT_EQ(ads->to_json()["calls"].size(), 4u);
}

} // namespace
