#include "platform/draw/display.h"
#include "platform/draw/png_image.h"
#include "platform/draw/warmup_plan.h"
#include "platform/engine/engine.h"
#include "tests/support/headless_engine.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace platform;
using testing_support::HeadlessEngine;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// Starts of one app over the same folders, each running its first frames with a text and an image on the
// stage.
class WarmupFileTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }

    std::filesystem::path plan_file() const { return m_data.path() / "caches" / "first.json"; }

    void start(bool headless, std::function<void(Engine&)> const& first_frames = {}) {
        HeadlessEngine engine([&](EngineOptions& options) {
            options.headless = headless;
            options.package_dir = m_data.path() / "package";
            options.documents_dir = m_data.path() / "documents";
            options.caches_dir = m_data.path() / "caches";
            options.pictures_dir = m_data.path() / "pictures";
            RgbaPixels dot{2, 2, std::vector<std::uint8_t>(16, 200)};
            std::filesystem::create_directories(options.package_dir / "images");
            ASSERT_TRUE(write_png(options.package_dir / "images/dot.png", dot));
        });
        new_text(&engine.engine().stage(), {.text = "Jackpot", .font_size = 12}, 100, 100);
        new_image(&engine.engine().stage(), "images/dot.png", 100, 200, 2, 2);
        if (first_frames)
            first_frames(engine.engine());
        for (int frame = 0; frame < 2; ++frame)
            engine.engine().run_frame();
    }

    testing_support::TempDir m_data;
};

TEST_F(WarmupFileTest, AWindowsFirstFrameLeavesItsPlanForTheNextStart) {
    start(false);
    auto plan = read_warmup_plan(read_file(plan_file()));
    ASSERT_EQ(plan.images, std::vector<std::string>{"images/dot.png"});
    // The text at 12 units is drawn at twice that in device pixels; each character is noted once, beside the
    // status bar's.
    auto has = [](WarmupPlan const& plan, int pixel_size, std::string const& characters) {
        return std::any_of(plan.faces.begin(), plan.faces.end(), [&](auto const& face) {
            return face.pixel_size == pixel_size && face.file == "fonts/LiberationSans-Regular.ttf" &&
                   std::all_of(characters.begin(), characters.end(), [&](char c) {
                       return std::count(face.characters.begin(), face.characters.end(), c) == 1;
                   });
        });
    };
    EXPECT_TRUE(has(plan, 24, "Jackpot")) << read_file(plan_file());
    EXPECT_FALSE(has(plan, 40, "Zz"));

    // The same first frame again leaves the file alone.
    auto written = std::filesystem::last_write_time(plan_file());
    std::filesystem::last_write_time(plan_file(), written - std::chrono::hours(1));
    start(false);
    EXPECT_EQ(std::filesystem::last_write_time(plan_file()), written - std::chrono::hours(1));
    EXPECT_EQ(read_warmup_plan(read_file(plan_file())), plan);

    // A frame that draws another text replaces it.
    start(false, [](Engine& engine) { new_text(&engine.stage(), {.text = "Zz", .font_size = 20}, 10, 300); });
    auto next = read_warmup_plan(read_file(plan_file()));
    EXPECT_TRUE(has(next, 24, "Jackpot"));
    EXPECT_TRUE(has(next, 40, "Zz"));
}

TEST_F(WarmupFileTest, ASpoiltPlanIsReplacedAndHeadlessRunsKeepNone) {
    start(true);
    EXPECT_FALSE(std::filesystem::exists(plan_file()));

    std::filesystem::create_directories(plan_file().parent_path());
    for (std::string spoilt : {std::string("\x00\xff{faces", 7), std::string(70000, '['),
                               std::string(R"({"faces": [{"file": "fonts/none.ttf", "index": 0, "size": 9,
                                               "characters": "a"}], "images": ["images/none.png"]})")}) {
        write_file(plan_file(), spoilt);
        start(false);
        EXPECT_EQ(read_warmup_plan(read_file(plan_file())).images,
                  std::vector<std::string>{"images/dot.png"});
    }

    // A FIFO in its place would hold the start on opening it: it is passed over, then replaced.
    std::filesystem::remove(plan_file());
    ASSERT_EQ(::mkfifo(plan_file().c_str(), 0600), 0);
    start(false);
    EXPECT_TRUE(std::filesystem::is_regular_file(plan_file()));
}

} // namespace
