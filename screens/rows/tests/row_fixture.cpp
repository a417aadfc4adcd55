#include "screens/rows/tests/row_fixture.h"

#include "app/context.h"
#include "app/start.h"

#include <algorithm>
#include <fstream>

namespace rowtest {

namespace {

void collect(platform::Group const& group, Shown& shown) {
    for (auto const& child : group.children()) {
        if (auto const* text = dynamic_cast<platform::Text const*>(child.get()))
            shown.texts.push_back(text);
        else if (auto const* image = dynamic_cast<platform::Image const*>(child.get()))
            shown.images.push_back(image);
        else if (auto const* line = dynamic_cast<platform::Line const*>(child.get()))
            shown.lines.push_back(line);
        else if (auto const* inner = dynamic_cast<platform::Group const*>(child.get()))
            collect(*inner, shown);
    }
}

platform::Color color_of(double r, double g, double b) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

} // namespace

void RowFixture::SetUp() {
    auto settings = apptest::build_settings("State", "Iowa");
    std::ifstream fonts(testing_support::source_dir() / "assets" / "fonts.json");
    settings["fonts"] = nlohmann::json::parse(fonts);
    auto package = make_package(settings, std::nullopt);
    auto built = testing_support::build_dir() / "packages" / "state";
    for (char const* dir : {"fonts", "images"})
        std::filesystem::create_directory_symlink(built / dir, package / dir);
    start_engine(package, "Android", server());
    write_file(caches() / "states.rss", "[]");
    app::start();
    settle();
    m_layer = platform::new_group(&engine().stage());
}

std::shared_ptr<platform::Group> RowFixture::new_row(bool on_stage) {
    return platform::new_group(on_stage ? m_layer.get() : nullptr);
}

Shown RowFixture::shown(platform::Group const& row) {
    Shown result;
    collect(row, result);
    return result;
}

platform::Point RowFixture::center(platform::Group const& row, platform::DisplayObject const& object) {
    return row.content_to_local(object.content_bounds().center());
}

platform::Bounds RowFixture::bounds(platform::Group const& row, platform::DisplayObject const& object) {
    auto b = object.content_bounds();
    auto top_left = row.content_to_local({b.left, b.top});
    return {top_left.x, top_left.y, top_left.x + b.width(), top_left.y + b.height()};
}

platform::Text const* RowFixture::text_of(Shown const& shown, std::string const& content) {
    auto found = std::find_if(shown.texts.begin(), shown.texts.end(),
                              [&](auto const* text) { return text->text() == content; });
    return found == shown.texts.end() ? nullptr : *found;
}

float RowFixture::lowest(platform::Group const& row) {
    float bottom = 0;
    for (auto const& child : row.children())
        bottom = std::max(bottom, bounds(row, *child).bottom);
    return bottom;
}

void RowFixture::expect_embossed(platform::Text const& text, std::string const& font, float size,
                                 platform::Color fill) {
    EXPECT_EQ(text.font(), font);
    EXPECT_EQ(text.font_size(), size);
    EXPECT_EQ(text.fill_color(), fill);
    ASSERT_TRUE(text.emboss());
    EXPECT_EQ(text.emboss()->highlight, platform::white());
    EXPECT_EQ(text.emboss()->shadow, platform::grey(0.3f));
}

platform::Color RowFixture::first() {
    return color_of(app::myapp().firstR, app::myapp().firstG, app::myapp().firstB);
}

platform::Color RowFixture::second() {
    return color_of(app::myapp().secondR, app::myapp().secondG, app::myapp().secondB);
}

} // namespace rowtest
