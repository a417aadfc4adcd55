#include "platform/draw/tests/renderer_fixture.h"

namespace platform {
namespace {

using namespace renderer_testing;

TEST_F(RendererTest, FillsRectanglesAndGradientsInDevicePixels) {
    auto renderer = make(2);
    Group stage;
    auto red = new_rect(&stage, 10, 10, 20, 20); // content 0..20, device 0..40
    red->set_fill({1, 0, 0, 1});
    auto gradient = new_rect(&stage, 30, 30, 20, 20); // content 20..40, device 40..80
    gradient->set_fill_gradient({0, 0, 1, 1}, {0, 1, 0, 1});
    auto half = new_rect(&stage, 30, 10, 20, 20);
    half->set_fill({0, 0, 0, 1});
    half->set_alpha(0.5f);
    auto picture = render(*renderer, stage);

    expect_pixel(picture->at(20, 20), {255, 0, 0});
    expect_pixel(picture->at(20, 41), {255, 255, 255}); // the stage's background below it
    expect_pixel(picture->at(60, 20), {128, 128, 128}, 4);
    Pixel top = picture->at(60, 41), bottom = picture->at(60, 78);
    EXPECT_GT(top.b, 230);
    EXPECT_LT(top.g, 25);
    EXPECT_GT(bottom.g, 230);
    EXPECT_LT(bottom.b, 25);
    Pixel middle = picture->at(60, 60);
    EXPECT_NEAR(middle.b, 128, 20);
    EXPECT_NEAR(middle.g, 128, 20);
}

TEST_F(RendererTest, TurnedObjectsAndStrokesFollowTheirTransforms) {
    auto renderer = make(1);
    Group stage;
    auto bar = new_rect(&stage, 20, 20, 30, 4);
    bar->set_fill({0, 0, 0, 1});
    bar->set_rotation(90); // now a vertical bar x 18..22, y 5..35
    auto line = new_line(&stage, {0, 37}, {40, 37});
    line->set_stroke_color({1, 0, 0, 1});
    line->set_stroke_width(2);
    auto frame = new_rect(&stage, 8, 8, 10, 10);
    frame->set_fill({1, 1, 1, 0});
    frame->set_stroke({0, 0, 1, 1}, 2);
    auto picture = render(*renderer, stage);

    expect_pixel(picture->at(20, 8), {0, 0, 0});
    expect_pixel(picture->at(28, 20), {255, 255, 255});
    expect_pixel(picture->at(10, 37), {255, 0, 0});
    expect_pixel(picture->at(3, 8), {0, 0, 255});     // left edge of the frame
    expect_pixel(picture->at(8, 8), {255, 255, 255}); // its transparent inside
}

TEST_F(RendererTest, ClipsIntersectAndEndWithTheirGroup) {
    auto renderer = make(1);
    Group stage;
    auto outer = new_group(&stage);
    outer->set_position(10, 0);
    outer->set_clip(Bounds{0, 0, 20, 40});
    auto inner = new_group(outer.get());
    inner->set_clip(Bounds{-10, 0, 10, 20});
    auto clipped = new_rect(inner.get(), 10, 20, 40, 40); // -10..30 x 0..40 in the groups
    clipped->set_fill({0, 0, 0, 1});
    auto after = new_rect(&stage, 2, 38, 4, 4); // drawn after the clips end
    after->set_fill({1, 0, 0, 1});
    auto picture = render(*renderer, stage);

    expect_pixel(picture->at(15, 10), {0, 0, 0});
    expect_pixel(picture->at(5, 10), {255, 255, 255});  // left of the outer clip
    expect_pixel(picture->at(25, 10), {255, 255, 255}); // right of the inner clip
    expect_pixel(picture->at(15, 30), {255, 255, 255}); // below the inner clip
    expect_pixel(picture->at(1, 39), {255, 0, 0});
}

TEST_F(RendererTest, LeavesOutOnlyWhatLaterOpaqueRectanglesWhollyCover) {
    auto renderer = make(1);
    Group stage;
    auto add = [&](Group* parent, Bounds area, Color fill) {
        auto rect = new_rect(parent, area.left, area.top, area.width(), area.height());
        rect->set_anchor(0, 0);
        rect->set_fill(fill);
        return rect;
    };
    add(&stage, {0, 0, 20, 20}, {1, 0, 0, 1});   // wholly covered by the black one below
    add(&stage, {20, 0, 40, 20}, {0, 1, 0, 1});  // partly covered by the blue one
    add(&stage, {0, 20, 20, 40}, {1, 1, 0, 1});  // covered by a rectangle that a clip cuts
    add(&stage, {20, 20, 40, 40}, {1, 0, 1, 1}); // covered by a translucent one
    add(&stage, {0, 0, 20, 20}, {0, 0, 0, 1});
    add(&stage, {25, 0, 40, 20}, {0, 0, 1, 1});
    auto clipped = new_group(&stage);
    clipped->set_clip(Bounds{0, 20, 10, 40});
    add(clipped.get(), {0, 20, 20, 40}, {0, 0, 0, 1});
    add(&stage, {20, 20, 40, 40}, {0, 0, 0, 0.5f});
    auto picture = render(*renderer, stage);

    expect_pixel(picture->at(10, 10), {0, 0, 0});
    expect_pixel(picture->at(22, 10), {0, 255, 0});
    expect_pixel(picture->at(30, 10), {0, 0, 255});
    expect_pixel(picture->at(5, 30), {0, 0, 0});
    expect_pixel(picture->at(15, 30), {255, 255, 0});
    expect_pixel(picture->at(30, 30), {128, 0, 128}, 4);
}

TEST_F(RendererTest, WhatLiesOffScreenOrOutsideItsClipIsNeitherDecodedNorRasterised) {
    write_image("images/ball.png", {{1, 0, 0, 1}}, 1);
    struct Case {
        char const* name;
        std::optional<Bounds> clip; // of the group holding the text and the image
        float x, y;                 // of both, in the group
        bool shown;
    };
    Case const cases[] = {
        {"on screen", std::nullopt, 10, 10, true},
        {"left of the screen", std::nullopt, -30, 10, false},
        {"below the screen", std::nullopt, 10, 60, false},
        {"inside a clip on screen", Bounds{0, 0, 40, 40}, 10, 10, true},
        {"outside its clip on screen", Bounds{0, 0, 5, 40}, 25, 10, false},
        {"inside a clip off screen (a closed menu)", Bounds{-60, 0, -1, 40}, -40, 10, false},
        {"inside a clip that reaches past the screen", Bounds{-60, 0, 40, 40}, -40, 10, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = make(1);
        Group stage;
        auto group = new_group(&stage);
        group->set_clip(c.clip);
        new_text(group.get(), {.text = "MM", .font_size = 12}, c.x, c.y);
        new_image(group.get(), "images/ball.png", c.x, c.y, 8, 8);
        auto measured = renderer->cache_use();
        render(*renderer, stage);
        auto drawn = renderer->cache_use();
        EXPECT_EQ(drawn.text_bytes > measured.text_bytes, c.shown);
        EXPECT_EQ(drawn.image_bytes > measured.image_bytes, c.shown);
    }
}

TEST_F(RendererTest, TranslucentFillsOverOneOpaqueColourLookAsSdlBlendsThem) {
    auto renderer = make(1);
    Color const fills[] = {{0.95f, 0.95f, 0.95f, 0.07f}, {0, 0.38f, 0.62f, 0.33f}, {0.1f, 0.2f, 0.3f, 0.5f}};
    // Fills on whole pixels may be folded into what lies beneath; the same fills half a pixel wider are
    // blended by SDL one by one. Over the background, over an opaque rectangle, and over a text at the top
    // edge, which leaves the rows beneath the text and the rectangle blended and the rest folded.
    auto frame = [&](float extra) {
        Group stage;
        auto add = [&](Bounds area, Color fill) {
            auto rect = new_rect(&stage, area.left, area.top, area.width(), area.height());
            rect->set_anchor(0, 0);
            rect->set_fill(fill);
        };
        add({20, 0, 40, 20}, {1, 0, 0, 1});
        new_text(&stage, {.text = "MM", .font_size = 12}, 10, 4);
        for (Color fill : fills)
            add({0, 0, 40 - 0.5f + extra, 40}, fill);
        for (Color fill : fills)
            add({22, 2, 38 - 0.5f + extra, 18}, fill);
        return render(*renderer, stage);
    };
    auto folded = frame(0.5f), blended = frame(0);
    for (auto [x, y] : {std::pair{5, 5}, {10, 4}, {21, 1}, {30, 10}, {10, 30}, {38, 38}}) {
        Pixel a = folded->at(x, y), b = blended->at(x, y);
        EXPECT_EQ(std::tie(a.r, a.g, a.b), std::tie(b.r, b.g, b.b)) << x << "," << y;
    }
    Pixel background = folded->at(5, 5), on_red = folded->at(30, 10);
    EXPECT_LT(background.r, 200) << "the fills were drawn";
    EXPECT_NE(background.r, on_red.r);
}

TEST_F(RendererTest, ImagesUseTheScaleVariantAndSheetFrames) {
    write_image("images/ball.png", {{1, 0, 0, 1}}, 1);
    write_image("images/ball@2x.png", {{0, 1, 0, 1}}, 1);
    write_image("images/sheet@2x.png", {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, 2);
    auto renderer = make(2);
    EXPECT_TRUE(renderer->has_image("images/ball.png"));
    EXPECT_TRUE(renderer->has_image("images/sheet.png")) << "a variant alone counts";
    EXPECT_FALSE(renderer->has_image("images/none.png"));

    Group stage;
    new_image(&stage, "images/ball.png", 10, 10, 20, 20);
    // Sheet of two frames, each 1 x 1 content units; the file is the @2x variant, 4 x 2 pixels.
    auto sheet = std::make_shared<ImageSheet>("images/sheet.png", 1, 1, 2, 2, 1);
    new_image(&stage, sheet, 2, 30, 10, 20, 20);
    new_image(&stage, sheet, 1, 10, 30, 20, 20);
    new_image(&stage, "images/none.png", 30, 30, 20, 20);
    auto picture = render(*renderer, stage);
    render(*renderer, stage);

    expect_pixel(picture->at(20, 20), {0, 255, 0});
    expect_pixel(picture->at(60, 20), {0, 0, 255});
    expect_pixel(picture->at(20, 60), {255, 0, 0});
    expect_pixel(picture->at(60, 60), {255, 255, 255});
    ASSERT_EQ(m_log.size(), 1u) << "a missing image is reported once";
    EXPECT_NE(m_log[0].find("images/none.png"), std::string::npos);
}

// The browser writes some package files after the first frame: an image missed before then is drawn once
// the package has changed, and one that was drawn keeps its texture.
TEST_F(RendererTest, AnImageThatArrivesLaterIsDrawnOnceThePackageChanged) {
    write_image("images/ball.png", {{1, 0, 0, 1}}, 1);
    auto renderer = make(1);
    Group stage;
    new_image(&stage, "images/ball.png", 10, 10, 20, 20);
    new_image(&stage, "images/later.png", 30, 30, 20, 20);
    auto before = render(*renderer, stage);
    expect_pixel(before->at(30, 30), {255, 255, 255});

    write_image("images/later.png", {{0, 0, 1, 1}}, 1);
    // A miss is kept until the package changes: frames do not look for files.
    auto unchanged = render(*renderer, stage);
    expect_pixel(unchanged->at(30, 30), {255, 255, 255});
    renderer->package_changed();
    auto after = render(*renderer, stage);
    expect_pixel(after->at(10, 10), {255, 0, 0});
    expect_pixel(after->at(30, 30), {0, 0, 255});
}

TEST_F(RendererTest, RectanglesCanBeFilledWithAnImage) {
    write_image("images/shadow.png", {{0, 0, 0, 1}, {0, 0, 1, 1}}, 1);
    auto renderer = make(1);
    Group stage;
    auto strip = new_rect(&stage, 20, 20, 40, 40);
    strip->set_fill_image("images/shadow.png");
    auto picture = render(*renderer, stage);
    expect_pixel(picture->at(5, 20), {0, 0, 0}, 40);
    expect_pixel(picture->at(35, 20), {0, 0, 255}, 40);
}

TEST_F(RendererTest, DrawsIntoAWindowAndReadsItBack) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("renderer test", 0, 0, 80, 80, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        RendererSetup setup;
        setup.content_width = 40;
        setup.content_height = 40;
        setup.scale = 2;
        setup.window = window;
        auto renderer = Renderer::create(setup);
        Group stage;
        new_rect(&stage, 10, 10, 20, 20)->set_fill({1, 0, 0, 1});
        renderer->begin_frame(white());
        stage.draw(*renderer, {}, 1);
        auto file = m_output.path() / "window.png";
        ASSERT_TRUE(renderer->save_png(file));
        renderer->end_frame();
        Picture picture(file);
        expect_pixel(picture.at(20, 20), {255, 0, 0});
        expect_pixel(picture.at(60, 60), {255, 255, 255});
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace platform
