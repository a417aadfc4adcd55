#include "platform/draw/start_warmup.h"
#include "platform/draw/tests/renderer_fixture.h"
#include "platform/draw/warmup_plan.h"

#include <fstream>
#include <string>

namespace platform {
namespace {

using namespace renderer_testing;

TEST(WarmupPlan, WhatItWritesReadsBackTheSame) {
    WarmupPlan plan;
    plan.faces = {{"fonts/LiberationSans-Regular.ttf", 0, 24, " $,0123Mab\xC3\xA9"},
                  {"fonts/BebasNeue-Regular.otf", 1, 60, ""}};
    plan.images = {"images/menu@2x.png", "images/ios7icons@2x.png"};
    EXPECT_EQ(read_warmup_plan(warmup_plan_text(plan)), plan);
    EXPECT_EQ(read_warmup_plan(warmup_plan_text({})), WarmupPlan{});
}

TEST(WarmupPlan, SpoiltFilesKeepOnlyWhatIsSound) {
    std::string const sound_face = R"({"file": "fonts/a.ttf", "index": 0, "size": 24, "characters": "ab"})";
    WarmupPlan const one_face{{{"fonts/a.ttf", 0, 24, "ab"}}, {}};
    WarmupPlan const one_image{{}, {"images/a.png"}};
    struct Case {
        char const* name;
        std::string text;
        WarmupPlan expected;
    };
    Case const cases[] = {
        {"empty", "", {}},
        {"not JSON", "\x89PNG\r\n\x1a\n\xff\xfe", {}},
        {"cut short", R"({"faces": [)" + sound_face, {}},
        {"an array", "[" + sound_face + "]", {}},
        {"faces not a list", R"({"faces": {"file": "fonts/a.ttf"}, "images": ["images/a.png"]})", one_image},
        {"a face not an object", R"({"faces": ["fonts/a.ttf", 7, )" + sound_face + "]}", one_face},
        {"an absolute file",
         R"({"faces": [{"file": "/etc/passwd", "index": 0, "size": 24, "characters": ""}]})",
         {}},
        {"a file out of the package",
         R"({"faces": [{"file": "fonts/../../x.ttf", "index": 0, "size": 24, "characters": ""}]})",
         {}},
        {"a size of 0",
         R"({"faces": [{"file": "fonts/a.ttf", "index": 0, "size": 0, "characters": ""}]})",
         {}},
        {"a huge size",
         R"({"faces": [{"file": "fonts/a.ttf", "index": 0, "size": 100000, "characters": ""}]})",
         {}},
        {"a negative index",
         R"({"faces": [{"file": "fonts/a.ttf", "index": -1, "size": 24, "characters": ""}]})",
         {}},
        {"characters not text",
         R"({"faces": [{"file": "fonts/a.ttf", "index": 0, "size": 24, "characters": 5}]})",
         {}},
        {"a face without its size",
         R"({"faces": [{"file": "fonts/a.ttf", "index": 0, "characters": ""}]})",
         {}},
        {"too many characters",
         R"({"faces": [{"file": "fonts/a.ttf", "index": 0, "size": 24, "characters": ")" +
             std::string(5000, 'x') + R"("}]})",
         {}},
        {"images not names", R"({"images": [1, null, "", "images/a.png", "../a.png", "images/./a.png"]})",
         one_image},
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(read_warmup_plan(test.text), test.expected);
    }

    // A plan of thousands of faces and images is cut to a first screen's bounds.
    std::string many = R"({"faces": [)" + sound_face;
    for (int i = 0; i < 5000; ++i)
        many += "," + sound_face;
    many += R"(], "images": ["images/a.png")";
    for (int i = 0; i < 5000; ++i)
        many += R"(, "images/a.png")";
    auto plan = read_warmup_plan(many + "]}");
    EXPECT_LE(plan.faces.size(), 32u);
    EXPECT_LE(plan.images.size(), 64u);
}

class StartWarmupTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        write_image("images/stripes.png", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0, 0, 0, 1}}, 6);
    }

    WarmupPlan plan() const {
        WarmupPlan plan;
        plan.faces = {{"fonts/LiberationSans-Regular.ttf", 0, 24, "Wave 12"},
                      {"fonts/missing.ttf", 0, 24, "x"},
                      {"fonts/LiberationSans-Bold.ttf", 0, 30, ""}};
        plan.images = {"images/stripes.png", "images/missing.png"};
        return plan;
    }

    // Draws a text and the image into a frame of the given renderer and saves it.
    std::unique_ptr<Picture> render_page(std::shared_ptr<StartWarmup> warmup) {
        RendererSetup setup;
        setup.content_width = 40;
        setup.content_height = 40;
        setup.package_dir = m_package.path();
        setup.warmup = std::move(warmup);
        auto renderer = Renderer::create(std::move(setup));
        Group stage;
        new_text(&stage, {.text = "Wave 12", .font_size = 12}, 20, 10);
        new_image(&stage, "images/stripes.png", 20, 30, 8, 12);
        return render(*renderer, stage);
    }
};

TEST_F(StartWarmupTest, HandsOverEachPlannedFaceAndImageOnceAndNothingElse) {
    StartWarmup warmup(m_package.path(), plan());
    FontFile regular{m_package.path() / "fonts/LiberationSans-Regular.ttf", 0};
    TTF_Font* font = warmup.take_face(regular, 24);
    ASSERT_NE(font, nullptr);
    int width = 0, height = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Wave", &width, &height), 0);
    EXPECT_GT(width, 0);
    TTF_CloseFont(font);
    EXPECT_EQ(warmup.take_face(regular, 24), nullptr) << "taken already";
    EXPECT_EQ(warmup.take_face(regular, 25), nullptr) << "not planned";
    EXPECT_EQ(warmup.take_face({m_package.path() / "fonts/missing.ttf", 0}, 24), nullptr);

    auto stripes = warmup.take_image("images/stripes.png");
    auto decoded = read_png(m_package.path() / "images/stripes.png");
    ASSERT_TRUE(stripes && decoded);
    EXPECT_EQ(stripes->width, decoded->width);
    EXPECT_EQ(stripes->bytes, decoded->bytes);
    EXPECT_FALSE(warmup.take_image("images/stripes.png")) << "taken already";
    EXPECT_FALSE(warmup.take_image("images/missing.png"));
    EXPECT_FALSE(warmup.take_image("images/other.png"));
    // The bold face nobody took is closed with the warm-up.
}

TEST_F(StartWarmupTest, AFrameDrawnFromTheWarmUpLooksAsOneDrawnWithout) {
    auto cold = render_page(nullptr);
    // Once with the plan, once with a plan of other faces and sizes: the renderer opens what it lacks.
    WarmupPlan other;
    other.faces = {{"fonts/LiberationSans-Bold.ttf", 0, 24, "Wave 12"}};
    for (auto const& warm_plan : {plan(), other}) {
        auto warm = render_page(std::make_shared<StartWarmup>(m_package.path(), warm_plan));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                auto a = cold->at(x, y), b = warm->at(x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << "," << y;
            }
    }
}

TEST_F(StartWarmupTest, AWindowlessRendererPlansNothing) {
    auto renderer = make();
    Group stage;
    new_text(&stage, {.text = "Wave", .font_size = 12}, 20, 10);
    render(*renderer, stage);
    EXPECT_EQ(renderer->end_warmup(), WarmupPlan{});
}

} // namespace
} // namespace platform
