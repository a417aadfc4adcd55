#include "platform/draw/image.h"
#include "platform/widgets/button.h"
#include "platform/widgets/tests/widget_fixture.h"

#include <optional>

using namespace platform;

namespace {

class ButtonTest : public WidgetTest {
protected:
    std::shared_ptr<Button> add(ButtonOptions options, float x, float y) {
        auto button = std::make_shared<Button>(std::move(options));
        button->set_position(x, y);
        button->on_event = [this](ButtonEvent const& event) {
            phases.push_back(event.phase);
            ids.push_back(event.target->id());
        };
        stage().insert(button);
        return button;
    }
    static std::shared_ptr<Image> image(Button const& button, std::string const& asset) {
        for (auto const& child : button.children())
            if (auto found = std::dynamic_pointer_cast<Image>(child); found && found->asset() == asset)
                return found;
        return nullptr;
    }
    static std::shared_ptr<Text> label(Button const& button) {
        for (auto const& child : button.children())
            if (auto found = std::dynamic_pointer_cast<Text>(child))
                return found;
        return nullptr;
    }

    std::vector<std::string> phases, ids;
};

TEST_F(ButtonTest, AnImageButtonShowsItsPressedImageWhileTheFingerIsOnIt) {
    ButtonOptions options;
    options.id = "menu";
    options.default_file = "menu.png";
    options.over_file = "menuOver.png";
    options.base_dir = "images";
    options.width = 36;
    options.height = 32;
    auto button = add(options, 100, 100);
    auto normal = image(*button, "images/menu.png"), over = image(*button, "images/menuOver.png");
    ASSERT_TRUE(normal && over);
    EXPECT_TRUE(normal->is_visible());
    EXPECT_FALSE(over->is_visible());
    Bounds bounds = button->content_bounds();
    EXPECT_FLOAT_EQ(bounds.left, 82);
    EXPECT_FLOAT_EQ(bounds.top, 84);

    struct Step {
        TouchPhase phase;
        float x, y;
        bool pressed;
    };
    for (Step step : {Step{TouchPhase::began, 100, 100, true}, Step{TouchPhase::moved, 160, 100, false},
                      Step{TouchPhase::moved, 110, 105, true}, Step{TouchPhase::ended, 110, 105, false}}) {
        touch(step.phase, step.x, step.y);
        EXPECT_EQ(button->is_pressed(), step.pressed) << step.x;
        EXPECT_EQ(over->is_visible(), step.pressed) << step.x;
        EXPECT_EQ(normal->is_visible(), !step.pressed) << step.x;
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(ids, (std::vector<std::string>(4, "menu")));

    // A touch that begins beside the button is not the button's.
    phases.clear();
    tap(130, 100);
    EXPECT_TRUE(phases.empty());
}

TEST_F(ButtonTest, AnImageButtonWithoutAPressedImageKeepsItsImage) {
    ButtonOptions options;
    options.default_file = "images/refresh.png";
    options.width = options.height = 16;
    auto button = add(options, 50, 50);
    touch(TouchPhase::began, 50, 50);
    EXPECT_TRUE(button->is_pressed());
    EXPECT_TRUE(image(*button, "images/refresh.png")->is_visible());
    touch(TouchPhase::ended, 50, 50);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, ATextButtonAlignsItsLabelAndColoursItWhilePressed) {
    Color const normal{1, 1, 1, 1}, over{0, 0, 0, 0.5f};
    struct Case {
        TextAlign align;
        char const* name;
    };
    for (Case c : {Case{TextAlign::left, "left"}, Case{TextAlign::right, "right"},
                   Case{TextAlign::center, "centre"}}) {
        SCOPED_TRACE(c.name);
        stage().remove_all();
        ButtonOptions options;
        options.label = "Edit";
        options.font_size = 18;
        options.label_color = {normal, over};
        options.align = c.align;
        options.width = 120;
        options.height = 32;
        auto button = add(options, 160, 40);
        auto text = label(*button);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), "Edit");
        Bounds box = button->content_bounds(), shown = text->content_bounds();
        EXPECT_FLOAT_EQ(box.left, 100);
        EXPECT_FLOAT_EQ(box.right, 220);
        EXPECT_NEAR(shown.center().y, 40, 0.5);
        if (c.align == TextAlign::left)
            EXPECT_NEAR(shown.left, 100, 0.01);
        else if (c.align == TextAlign::right)
            EXPECT_NEAR(shown.right, 220, 0.01);
        else
            EXPECT_NEAR(shown.center().x, 160, 0.01);
        EXPECT_EQ(text->fill_color(), normal);
        touch(TouchPhase::began, 110, 40);
        EXPECT_EQ(text->fill_color(), over);
        touch(TouchPhase::ended, 110, 40);
        EXPECT_EQ(text->fill_color(), normal);
    }
}

} // namespace

namespace {

// A finger's touch area: a button drawn smaller takes touches over 44 by 44 about its centre, its drawing
// unchanged; one drawn larger keeps its own; an area of its own replaces the grown one.
TEST_F(ButtonTest, ATouchAreaIsAFingersSizeAtLeastWhateverTheDrawing) {
    struct Case {
        char const* name;
        float width, height;
        std::optional<Bounds> area;
        float dx, dy;
        bool taken;
    };
    Case const cases[] = {
        {"small, at the centre", 16, 16, std::nullopt, 0, 0, true},
        {"small, 10 right of the centre", 16, 16, std::nullopt, 10, 0, true},
        {"small, at the grown edge", 16, 16, std::nullopt, 22, -22, true},
        {"small, beyond the grown edge", 16, 16, std::nullopt, 23, 0, false},
        {"wide and low", 100, 32, std::nullopt, 49, 21, true},
        {"wide and low, beyond its width", 100, 32, std::nullopt, 51, 0, false},
        {"an area of its own, inside", 16, 16, Bounds{-40, -22, 8, 22}, -35, 0, true},
        {"an area of its own, beyond it", 16, 16, Bounds{-40, -22, 8, 22}, 12, 0, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        ButtonOptions options;
        options.id = "refresh";
        options.default_file = "images/refresh.png";
        options.width = c.width;
        options.height = c.height;
        auto button = add(options, 100, 100);
        if (c.area)
            button->set_touch_area(*c.area);
        EXPECT_FLOAT_EQ(button->content_bounds().width(), c.width) << "the drawing stays";
        EXPECT_EQ(button->takes({100 + c.dx, 100 + c.dy}), c.taken);
        tap(100 + c.dx, 100 + c.dy);
        auto expected = c.taken ? std::vector<std::string>{"began", "ended"} : std::vector<std::string>{};
        EXPECT_EQ(phases, expected);
        button->remove_self();
    }
}

} // namespace
