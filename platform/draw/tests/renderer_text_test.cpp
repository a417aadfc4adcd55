#include "platform/draw/tests/renderer_fixture.h"

namespace platform {
namespace {

using namespace renderer_testing;

TEST_F(RendererTest, TextCacheStaysWithinItsLimitWithOrWithoutFrames) {
    auto renderer = make(2);
    TextOptions first_options{.text = "Last Updated 12/23/26 05:02:15 PM", .font_size = 12};
    Text first(first_options);
    Size first_size{first.width(), first.height()};

    // Headless runs measure the texts of outside data and status lines without drawing them.
    std::string const filler(1000, 'x');
    for (int i = 0; i < 12000; ++i)
        Text({.text = std::to_string(i) + filler, .font_size = 12});
    EXPECT_LE(renderer->cache_use().text_bytes, Renderer::text_cache_limit);

    // Frames that draw a new wrapped text each.
    Group stage;
    std::size_t most = 0;
    for (int i = 0; i < 300; ++i) {
        stage.remove_all();
        new_text(&stage, {.text = std::to_string(i) + filler.substr(0, 300), .font_size = 12, .width = 40},
                 20, 20);
        renderer->begin_frame(white());
        stage.draw(*renderer, {}, 1);
        renderer->end_frame();
        most = std::max(most, renderer->cache_use().text_bytes);
    }
    EXPECT_LE(most, Renderer::text_cache_limit);

    // What was dropped comes back the same.
    Text again(first_options);
    EXPECT_FLOAT_EQ(again.width(), first_size.width);
    EXPECT_FLOAT_EQ(again.height(), first_size.height);
}

TEST_F(RendererTest, TextsMeasureInContentUnits) {
    auto renderer = make(2);
    Text line({.text = "Last Updated", .font = native_system_font_bold, .font_size = 12});
    EXPECT_GT(line.width(), 40);
    EXPECT_GT(line.height(), 10);
    EXPECT_LT(line.height(), 20);

    Text larger({.text = "Last Updated", .font = native_system_font_bold, .font_size = 24});
    EXPECT_NEAR(larger.height(), 2 * line.height(), 1.5);
    EXPECT_GT(larger.width(), 1.8f * line.width());

    auto at_scale_3 = make(3);
    Text sharper({.text = "Last Updated", .font = native_system_font_bold, .font_size = 12});
    EXPECT_NEAR(sharper.width(), line.width(), 2);
    at_scale_3.reset();

    std::string long_text = "Payout information is not avaialble at this time.";
    Text single({.text = long_text, .font_size = 12});
    Text wrapped({.text = long_text, .font_size = 12, .width = 80});
    EXPECT_FLOAT_EQ(wrapped.width(), 80);
    EXPECT_GT(wrapped.height(), 2 * single.height());
    EXPECT_NEAR(wrapped.height() / single.height(), std::round(wrapped.height() / single.height()), 0.05);

    Text empty({.text = "", .font_size = 12});
    EXPECT_EQ(empty.width(), 0);
    EXPECT_NEAR(empty.height(), single.height(), 0.5);

    // The size follows the text.
    float before = line.width();
    line.set_text("Last Updated 01/05/16 09:30:00 PM");
    EXPECT_GT(line.width(), before);
}

TEST_F(RendererTest, TextsWithoutARendererMeasureNothing) {
    ASSERT_EQ(Renderer::current(), nullptr);
    Text text({.text = "Select A State"});
    EXPECT_EQ(text.width(), 0);
    EXPECT_EQ(text.height(), 0);
}

TEST_F(RendererTest, FontsResolveThroughTheMapAndThePackageAloneWithThePackagesSansAsFallback) {
    std::filesystem::copy_file(m_package.path() / "fonts/BebasNeue-Regular.otf",
                               m_package.path() / "Card.otf");
    auto renderer = make(2, {{"fonts/BebasNeueRegular.ttf", "fonts/BebasNeue-Regular.otf"},
                             {"HelveticaNeue", "fonts/LiberationSans-Regular.ttf"},
                             {"fonts/CARD.tff", "fonts/missing.ttf"},
                             {"Installed", "family:Bebas Neue"}});
    auto width_in = [](std::string const& font) {
        return Text({.text = "Next Draw Date", .font = font, .font_size = 20}).width();
    };
    float fallback = width_in("NoSuchFamily");
    ASSERT_GT(fallback, 0);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("NoSuchFamily"), std::string::npos);
    width_in("NoSuchFamily");
    EXPECT_EQ(m_log.size(), 1u) << "a missing font is reported once";
    EXPECT_FLOAT_EQ(width_in(native_system_font), fallback) << "the fallback is the system font's face";
    EXPECT_EQ(m_log.size(), 1u) << "the system font without a map entry is no fault";

    float bebas = width_in("fonts/BebasNeueRegular.ttf");
    EXPECT_GT(bebas, 0);
    EXPECT_LT(bebas, 0.8f * fallback) << "Bebas Neue is a condensed face";
    EXPECT_FLOAT_EQ(width_in("Card.otf"), bebas) << "a package file by its own name";
    m_log.clear();
    EXPECT_FLOAT_EQ(width_in("Bebas Neue"), fallback) << "no font of the machine";
    EXPECT_FLOAT_EQ(width_in("Installed"), fallback) << "no family of the machine";
    EXPECT_EQ(m_log.size(), 3u) << "the unknown name, the unknown mapping and its fallback";

    EXPECT_FLOAT_EQ(width_in("HelveticaNeue"), fallback);
    m_log.clear();
    EXPECT_FLOAT_EQ(width_in("fonts/CARD.tff"), fallback);
    EXPECT_EQ(m_log.size(), 2u) << "the broken mapping and the fallback are each reported";

    EXPECT_GT(width_in(native_system_font_bold), width_in(native_system_font));
}

// The browser loads the faces its first screen does not draw after the first frame: a text in one of them
// is drawn in the sans until the face is in, and in the face from then on, a text laid out before included
// (its box, which centres it, is the face's once drawn).
TEST_F(RendererTest, AFaceThatComesAfterTheStartIsUsedOnceThePackageChanged) {
    auto renderer = make(2, {{"Card", "fonts/Late.otf"}});
    TextOptions options{.text = "Next Draw Date", .font = "Card", .font_size = 20};
    float sans = renderer->measure_text({.text = options.text, .font_size = 20}).width;
    EXPECT_FLOAT_EQ(renderer->measure_text(options).width, sans);
    Text laid_out(options);
    EXPECT_FLOAT_EQ(laid_out.width(), sans);
    std::filesystem::copy_file(m_package.path() / "fonts/BebasNeue-Regular.otf",
                               m_package.path() / "fonts/Late.otf");
    EXPECT_FLOAT_EQ(renderer->measure_text(options).width, sans) << "the package has not changed yet";
    renderer->package_changed();
    float condensed = renderer->measure_text(options).width;
    EXPECT_LT(condensed, 0.8f * sans) << "Bebas Neue is a condensed face";

    renderer->begin_frame(white());
    laid_out.draw(*renderer, Transform{}, 1);
    renderer->end_frame();
    EXPECT_FLOAT_EQ(laid_out.width(), condensed);
}

TEST_F(RendererTest, APackageWithoutItsSansDrawsNoTextAndSaysSo) {
    std::filesystem::remove_all(m_package.path() / "fonts");
    auto renderer = make(2);
    EXPECT_EQ(Text({.text = "Select A State", .font_size = 20}).width(), 0);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("using nothing"), std::string::npos) << m_log[0];
}

TEST_F(RendererTest, DrawsTextInItsColourAndEmbossed) {
    auto renderer = make(2);
    Group stage;
    auto text = new_text(&stage, {.text = "MM", .font_size = 12}, 20, 20);
    text->set_fill_color({0, 0, 1, 1});
    auto picture = render(*renderer, stage);
    Bounds area = text->content_bounds();
    int blue = 0, other = 0;
    for (int y = int(area.top * 2); y < int(area.bottom * 2); ++y)
        for (int x = int(area.left * 2); x < int(area.right * 2); ++x) {
            Pixel p = picture->at(x, y);
            if (p.b > 200 && p.r < 60 && p.g < 60)
                ++blue;
            else if (!(p.b > 200 && p.r == p.g))
                ++other;
        }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(other, 0) << "only blue glyphs blended on white";

    text->set_emboss({.highlight = {1, 0, 0, 1}, .shadow = {0, 1, 0, 1}});
    picture = render(*renderer, stage);
    int red = 0, green = 0;
    for (int y = int(area.top * 2) - 2; y < int(area.bottom * 2) + 2; ++y)
        for (int x = int(area.left * 2) - 2; x < int(area.right * 2) + 2; ++x) {
            Pixel p = picture->at(x, y);
            red += p.r > 200 && p.g < 60 && p.b < 60;
            green += p.g > 200 && p.r < 60 && p.b < 60;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
}

TEST_F(RendererTest, TextDumpCarriesItsFields) {
    auto renderer = make(2);
    Group stage;
    auto text = new_embossed_text(
        &stage, {.text = "Jackpot: $2 Million", .font = "HelveticaNeue", .font_size = 20}, 20, 20);
    text->set_fill_color({0.375f, 0.375f, 0.375f, 1});
    nlohmann::json node;
    text->dump(node);
    EXPECT_EQ(node["type"], "text");
    EXPECT_EQ(node["text"], "Jackpot: $2 Million");
    EXPECT_EQ(node["font"], "HelveticaNeue");
    EXPECT_EQ(node["fontSize"], 20);
    EXPECT_EQ(node["fill"], nlohmann::json({0.375, 0.375, 0.375, 1}));
    ASSERT_EQ(node["bounds"].size(), 4u);
    EXPECT_NEAR(node["bounds"][0].get<float>() + node["bounds"][2].get<float>(), 40, 1e-3) << "centred on x";
    EXPECT_GT(node["bounds"][2].get<float>() - node["bounds"][0].get<float>(), 50);
}

// The browser's faces are cut down: a text with a character its face lacks must bring the whole face, and a
// text the face can draw must not (every page would download the whole faces again).
TEST_F(RendererTest, TextWithACharacterItsFaceLacksAsksOnceForTheWholeFace) {
    // Bebas Neue stands for a cut face: it lacks Greek and the card suits, which Liberation Sans has.
    auto face = m_package.path() / "fonts" / "Face.otf";
    std::filesystem::copy_file(m_package.path() / "fonts" / "BebasNeue-Regular.otf", face);
    RendererSetup setup;
    setup.package_dir = m_package.path();
    setup.font_map = {{"Face", "fonts/Face.otf"}};
    std::vector<std::filesystem::path> asked;
    setup.on_glyph_missing = [&](std::filesystem::path const& file) { asked.push_back(file); };
    auto renderer = Renderer::create(setup);

    struct Case {
        char const* text;
        bool asks;
    };
    for (Case c : {Case{"POWERBALL 12 \xC2\xB7 2\xC3\x97 \xE2\x80\x94 \xE2\x80\x9CWIN\xE2\x80\x9D", false},
                   Case{"LINE\nBREAK\tTAB", false}, Case{"\xFF\xFE BROKEN \xCE", false}, Case{"\xCE", false},
                   Case{"OMEGA \xCE\xA9", true}}) {
        asked.clear();
        renderer->measure_text({.text = c.text, .font = "Face", .font_size = 12});
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.text;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], face);
    asked.clear();
    renderer->measure_text({.text = "SPADE \xE2\x99\xA0", .font = "Face", .font_size = 12});
    EXPECT_TRUE(asked.empty()) << "asked twice for one file";

    // The whole face arrives in the cut one's file: texts are measured and drawn with it from then on.
    std::filesystem::copy_file(m_package.path() / "fonts" / "LiberationSans-Regular.ttf", face,
                               std::filesystem::copy_options::overwrite_existing);
    renderer->package_changed();
    TextOptions omega{.text = "\xCE\xA9\xCE\xA9\xCE\xA9", .font = "Face", .font_size = 24};
    auto whole = make(2, {{"Face", "fonts/LiberationSans-Regular.ttf"}});
    EXPECT_EQ(renderer->measure_text(omega).width, whole->measure_text(omega).width);
}

} // namespace
} // namespace platform
