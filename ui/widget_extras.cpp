#include "ui/widget_extras.h"

#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/widgets/theme.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float edge_margin = 15;
// The least room between a cut title and a button.
constexpr float title_gap = 6;

enum class Side { left, right };

std::shared_ptr<platform::Button> new_button(NavigationButton const& descriptor, Side side,
                                             NavigationBarOptions const& bar) {
    platform::ButtonOptions options;
    options.id = descriptor.id;
    options.width = descriptor.width.value_or(0);
    options.height = descriptor.height.value_or(0);
    if (!descriptor.defaultFile.empty()) {
        options.base_dir = descriptor.baseDir;
        options.default_file = descriptor.defaultFile;
        options.over_file = descriptor.overFile;
    } else {
        options.label = descriptor.label.value_or(side == Side::right ? "Default" : "");
        options.font = descriptor.font.value_or(bar.font);
        options.font_size = bar.fontSize;
        options.label_color =
            descriptor.labelColor.value_or(platform::LabelColor{platform::white(), platform::black(0.5f)});
        options.align = side == Side::right ? platform::TextAlign::right : platform::TextAlign::left;
    }
    auto button = std::make_shared<platform::Button>(std::move(options));
    button->on_event = descriptor.onEvent;
    return button;
}

// The title stays centred, so it may take twice the room on its narrower side, up to the nearest button.
float title_room(NavigationBar const& bar, float center_x, float band_width) {
    float half = band_width / 2 - edge_margin;
    for (auto const& button : {bar.leftButton, bar.refreshButton, bar.rightButton, bar.refreshButton2}) {
        if (!button)
            continue;
        auto bounds = button->content_bounds();
        float left = bounds.left, right = bounds.right;
        half = std::min(half, right <= center_x ? center_x - right - title_gap : left - center_x - title_gap);
    }
    return std::max(half, 1.0f) * 2;
}

} // namespace

void NavigationBar::setLabel(std::string text) {
    _title->set_text(std::move(text));
}

std::string NavigationBar::getLabel() const {
    return _title->text();
}

std::shared_ptr<NavigationBar> newNavigationBar(NavigationBarOptions options) {
    auto& engine = platform::Engine::get();
    float content_width = engine.content_width();
    float strip = options.includeStatusBar ? engine.status_bar_height() : 0;
    float width = options.width.value_or(content_width);
    float band_height = options.height + strip;
    float center_x = options.left ? *options.left + width / 2 : options.x.value_or(content_width / 2);
    float center_y = options.top ? *options.top + band_height / 2 : options.y.value_or(band_height / 2);

    auto bar = std::make_shared<NavigationBar>();
    bar->m_bar_height = band_height;

    auto band = platform::new_rect(bar.get(), center_x, center_y, width, band_height);
    if (!options.background.empty())
        band->set_fill_image(options.background);
    else if (options.backgroundColor)
        band->set_fill(*options.backgroundColor);
    else if (platform::theme().ios7_style)
        band->set_fill(platform::white());
    else
        band->set_fill_gradient(platform::grey(0.5f), platform::black());

    // The middle of the bar proper, below the status strip.
    float title_y = center_y + strip / 2;
    bar->_title =
        platform::new_text(bar.get(), {options.title, options.font, options.fontSize}, center_x, title_y);
    bar->_title->set_fill_color(options.titleColor);
    bar->_title->set_accessible("heading");

    // Buttons are placed from the content edges, wherever the band lies.
    auto place = [&](std::optional<NavigationButton> const& descriptor, Side side, auto center_x_of) {
        if (!descriptor)
            return std::shared_ptr<platform::Button>();
        auto button = new_button(*descriptor, side, options);
        if (!descriptor->spoken.empty())
            button->set_accessible("button", descriptor->spoken);
        button->set_position(center_x_of(button->width()), title_y);
        bar->insert(button);
        return button;
    };
    auto from_left = [](float w) { return edge_margin + w / 2; };
    auto from_right = [&](float w) { return content_width - (edge_margin + w / 2); };
    bar->leftButton = place(options.leftButton, Side::left, from_left);
    bar->rightButton = place(options.rightButton, Side::right, from_right);
    bar->refreshButton = place(options.refreshButton, Side::left, from_left);
    // Just left of the right button; without one it takes the right button's place.
    bar->refreshButton2 = place(options.refreshButton2, Side::left, [&](float w) {
        if (!bar->rightButton)
            return from_right(w);
        return content_width - (edge_margin + 1.25f * bar->rightButton->width());
    });
    // Beside the right button its touch area grows to the left only, clear of that button's drawing.
    if (bar->refreshButton2 && bar->rightButton) {
        auto& refresh = *bar->refreshButton2;
        float right = bar->rightButton->x() - bar->rightButton->width() / 2 - refresh.x();
        float half_height = std::max(refresh.height(), platform::Button::min_touch_size) / 2;
        refresh.set_touch_area({right - platform::Button::min_touch_size, -half_height, right, half_height});
    }
    bar->_title->set_one_line_width(title_room(*bar, center_x, width));
    return bar;
}

NavigationButton back_button(std::function<void(platform::ButtonEvent const&)> on_event) {
    NavigationButton back;
    back.id = "back";
    back.width = 36;
    back.height = 32;
    back.defaultFile = "images/back.png";
    back.overFile = "images/backOver.png";
    back.spoken = "Back";
    back.onEvent = std::move(on_event);
    return back;
}

} // namespace ui
