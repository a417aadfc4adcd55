#include "platform/base/timers.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/scenes/transitions.h"
#include "tests/support/headless_engine.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using testing_support::HeadlessEngine;

namespace {

using testing_support::write_file;

TEST(Engine, OneAtATimeReachedThroughGet) {
    EXPECT_FALSE(Engine::exists());
    {
        HeadlessEngine headless;
        EXPECT_TRUE(Engine::exists());
        EXPECT_EQ(&Engine::get(), &headless.engine());
        EXPECT_THROW(HeadlessEngine second, std::logic_error);
        EXPECT_EQ(&Engine::get(), &headless.engine());
    }
    EXPECT_FALSE(Engine::exists());
}

TEST(Engine, LayersFromTheBottomAndScenesOnTheStage) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    auto const& layers = engine.root().children();
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].get(), &engine.stage());
    EXPECT_EQ(layers[1].get(), &engine.status_bar_layer());
    EXPECT_EQ(layers[2].get(), &engine.ads_layer());
    EXPECT_EQ(layers[3].get(), &engine.dialogs_layer());

    engine.scenes().register_scene("A", [] { return std::make_unique<Scene>(); });
    engine.scenes().go_to("A");
    auto* view = engine.scenes().find("A")->view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->parent(), nullptr);
    EXPECT_EQ(view->parent()->parent(), &engine.stage());
    EXPECT_EQ(engine.stage().children().front().get(), view->parent());
}

TEST(Engine, PackageSettings) {
    struct Case {
        char const* name;
        std::optional<std::string> content;
        nlohmann::json expected;
    };
    Case const cases[] = {
        {"missing", std::nullopt, nlohmann::json::object()},
        {"broken", "{\"fonts\": ", nlohmann::json::object()},
        {"not an object", "[1, 2]", nlohmann::json::object()},
        {"binary", std::string("\xff\xfe\0\x01", 4), nlohmann::json::object()},
        {"fonts and ads",
         R"({"fonts": {"HelveticaNeue": "fonts/x.ttf"}, "ads": {"neverFill": true}})",
         {{"fonts", {{"HelveticaNeue", "fonts/x.ttf"}}}, {"ads", {{"neverFill", true}}}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessEngine headless([&](EngineOptions& options) {
            if (c.content)
                write_file(options.package_dir / "build-settings.json", *c.content);
        });
        EXPECT_EQ(headless.engine().package_settings(), c.expected);
    }
}

TEST(Engine, CreatesTheDataFolders) {
    HeadlessEngine headless;
    auto const& options = headless.engine().options();
    for (auto const& dir : {options.documents_dir, options.caches_dir, options.pictures_dir})
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
}

TEST(Engine, StatusBarModes) {
    // Under the phone's own status bar (a browser) the app's strip never shows nor takes room.
    for (bool system_status_bar : {false, true}) {
        HeadlessEngine headless(
            [&](EngineOptions& options) { options.system_status_bar = system_status_bar; });
        auto& engine = headless.engine();
        struct Case {
            StatusBarMode mode;
            float height;
        };
        for (auto c : {Case{StatusBarMode::translucent, 20}, Case{StatusBarMode::hidden, 0},
                       Case{StatusBarMode::default_, 20}}) {
            float height = system_status_bar ? 0 : c.height;
            engine.set_status_bar(c.mode);
            EXPECT_EQ(engine.status_bar(), c.mode);
            EXPECT_FLOAT_EQ(engine.status_bar_height(), height) << system_status_bar;
            EXPECT_EQ(engine.status_bar_layer().is_visible(), height > 0) << system_status_bar;
            EXPECT_FLOAT_EQ(engine.dump()["content"]["statusBarHeight"].get<float>(), height);
        }
    }
}

// A turn of the screen: the content takes its new height, drawn, dumped and told to the app; a height that
// is no height, or the same one, changes nothing.
TEST(Engine, TheContentTakesANewHeightAndTheAppHearsOfIt) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    int resizes = 0;
    engine.add_system_listener([&](SystemEvent const& event) { resizes += event.type == "resize"; });
    struct Case {
        float asked, height;
        int resizes;
    };
    for (auto c :
         {Case{320, 320, 1}, Case{320, 320, 1}, Case{0, 320, 1}, Case{-5, 320, 1}, Case{692, 692, 2}}) {
        SCOPED_TRACE(c.asked);
        engine.set_content_height(c.asked);
        EXPECT_FLOAT_EQ(engine.content_height(), c.height);
        EXPECT_FLOAT_EQ(engine.content_width(), 320);
        EXPECT_FLOAT_EQ(engine.dump()["content"]["height"].get<float>(), c.height);
        EXPECT_EQ(resizes, c.resizes);
    }
    // The offscreen drawing has the new shape.
    auto shot = headless.dir() / "turned.png";
    ASSERT_TRUE(engine.screenshot(shot));
    std::ifstream png(shot, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    auto big_endian = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(big_endian(16), int(320 * engine.scale()));
    EXPECT_EQ(big_endian(20), int(692 * engine.scale()));
}

TEST(Engine, FramesAdvanceTheVirtualClock) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    EXPECT_DOUBLE_EQ(engine.clock().now_seconds(), 1700000000);
    for (int i = 0; i < 60; ++i)
        engine.run_frame();
    EXPECT_NEAR(engine.clock().monotonic_ms(), 1000, 1e-6);
    EXPECT_NEAR(engine.clock().now_seconds(), 1700000001, 1e-6);
    engine.clock().advance_wall_seconds(3600);
    EXPECT_NEAR(engine.clock().now_seconds(), 1700003601, 1e-6);
    EXPECT_NEAR(engine.clock().monotonic_ms(), 1000, 1e-6);
}

TEST(Engine, FrameRunsTimersThenTransitionsThenFrameListeners) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    std::vector<std::string> order;
    auto rect = new_rect(&engine.stage(), 0, 0, 10, 10);
    TransitionTarget target;
    target.x = 5;
    TransitionOptions options;
    options.time_ms = 10;
    options.on_complete = [&] { order.push_back("transition"); };
    engine.transitions().to(rect, target, std::move(options));
    auto timer = engine.timers().after(10, [&] { order.push_back("timer"); });
    auto frame = engine.timers().every_frame([&] { order.push_back("frame"); });
    EXPECT_TRUE(engine.busy());
    engine.run_frame();
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "transition", "frame"}));
    EXPECT_FALSE(engine.busy());
}

TEST(Engine, DumpHoldsEverySection) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    engine.scenes().register_scene("statePage", [] { return std::make_unique<Scene>(); });
    engine.scenes().go_to("statePage");
    engine.set_status_bar(StatusBarMode::translucent);
    engine.print("hello");
    engine.set_context_dump([] { return nlohmann::json{{"pageLoads", 2}}; });
    auto title = new_text(engine.scenes().find("statePage")->view(), {.text = "Ohio"}, 100, 50);
    engine.run_frame();

    auto dump = engine.dump();
    EXPECT_EQ(dump["scenes"],
              (nlohmann::json{{"current", "statePage"}, {"overlay", ""}, {"existing", {"statePage"}}}));
    EXPECT_EQ(dump["content"],
              (nlohmann::json{{"width", 320.0}, {"height", 568.0}, {"statusBarHeight", 20.0}}));
    EXPECT_NEAR(dump["clock"]["epoch"].get<double>(), 1700000000 + 1 / 60.0, 1e-6);
    EXPECT_NEAR(dump["clock"]["ms"].get<double>(), 1000 / 60.0, 1e-6);
    EXPECT_EQ(dump["context"], (nlohmann::json{{"pageLoads", 2}}));
    EXPECT_TRUE(dump["native"]["alerts"].is_array());
    EXPECT_TRUE(dump["native"]["activityIndicator"].is_boolean());
    EXPECT_TRUE(dump["ads"].is_object());
    EXPECT_TRUE(dump["transfers"].is_array());
    EXPECT_EQ(dump["log"], (nlohmann::json{"hello"}));
    EXPECT_EQ(engine.log(), (std::vector<std::string>{"hello"}));

    auto const& stage = dump["stage"];
    EXPECT_EQ(stage["type"], "group");
    ASSERT_EQ(stage["children"].size(), 4u);
    // stage layer -> scene layer -> the page's view -> its text
    auto const& text = stage["children"][0]["children"][0]["children"][0]["children"][0];
    EXPECT_EQ(text["type"], "text");
    EXPECT_EQ(text["text"], "Ohio");
    for (auto key : {"bounds", "alpha", "visible", "font", "fontSize", "fill"})
        EXPECT_TRUE(text.contains(key)) << key;
}

TEST(Engine, CapturesIntoThePhotoLibrary) {
    HeadlessEngine headless;
    auto& engine = headless.engine();
    std::filesystem::remove_all(engine.options().pictures_dir);
    new_rect(&engine.stage(), 160, 284, 100, 100)->set_fill({1, 0, 0, 1});
    auto first = engine.capture_to_photo_library();
    auto second = engine.capture_to_photo_library();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (auto const& file : {*first, *second}) {
        EXPECT_EQ(file.parent_path(), engine.options().pictures_dir);
        EXPECT_EQ(file.extension(), ".png");
        std::ifstream in(file, std::ios::binary);
        std::string magic(4, '\0');
        in.read(magic.data(), 4);
        EXPECT_EQ(magic.substr(1), "PNG");
    }
    // Nothing of the capture is left on screen.
    EXPECT_EQ(engine.stage().num_children(), 2u);
}

} // namespace
