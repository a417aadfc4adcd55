#include "screens/rows/row_items.h"

#include "app/context.h"

namespace screens {

namespace {

using platform::Bounds;
using platform::Color;
using platform::Point;

constexpr float card_height = 57;
constexpr char card_font[] = "fonts/CARD.tff";
constexpr float ball_text_size = 18;
constexpr float text_line_size = 18;
Color const red_rank = {0.843f, 0.322f, 0.255f};
Color const red_rank_shadow = {0.714f, 0.271f, 0.239f};

Color color_of(double r, double g, double b) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

void add_ball(RowLayout& layout, std::string const& colorName, std::string text, Color color, Point center,
              float ball_size, std::string spoken = {}) {
    layout.add(image_element("images/" + colorName + "Ball.png", center, ball_size, ball_size));
    auto number = text_element(std::move(text), app::myapp().fontBold, ball_text_size, color, center);
    number.spoken = std::move(spoken);
    layout.add(std::move(number));
}

std::string spoken_rank(std::string const& rank) {
    if (rank == "A")
        return "Ace";
    if (rank == "K")
        return "King";
    if (rank == "Q")
        return "Queen";
    if (rank == "J")
        return "Jack";
    return rank;
}

} // namespace

Color first_color() {
    auto const& context = app::myapp();
    return color_of(context.firstR, context.firstG, context.firstB);
}

Color second_color() {
    auto const& context = app::myapp();
    return color_of(context.secondR, context.secondG, context.secondB);
}

RowElement text_element(std::string text, std::string font, float size, Color fill, Point center) {
    RowElement element;
    element.text = platform::TextOptions{.text = std::move(text), .font = std::move(font), .font_size = size};
    element.color = fill;
    platform::Text measured(element.text);
    element.center = center;
    element.size = {measured.width(), measured.height()};
    return element;
}

RowElement embossed_text_element(std::string text, std::string font, float size, Color fill, Point center,
                                 platform::EmbossColors colors) {
    auto element = text_element(std::move(text), std::move(font), size, fill, center);
    element.emboss = colors;
    return element;
}

RowElement image_element(std::string asset, Point center, float width, float height) {
    RowElement element;
    element.kind = RowElement::Kind::image;
    element.asset = std::move(asset);
    element.center = center;
    element.size = {width, height};
    return element;
}

RowElement rule_element(float left, float right, float top, Color color, float alpha) {
    RowElement element;
    element.kind = RowElement::Kind::line;
    element.color = color;
    element.alpha = alpha;
    element.center = {(left + right) / 2, top + 0.5f};
    element.size = {right - left, 1};
    return element;
}

RowElement jackpot_icon_element(Bounds const& text_box, float center_x) {
    float size = text_box.height();
    return image_element("images/jackpotIcon.png", {center_x, text_box.center().y}, size, size);
}

Point ball_center(std::size_t index, std::size_t count, float ball_size) {
    std::size_t per_line = count == 8                                  ? 4
                           : count == 10 || count == 20 || count == 22 ? 5
                           : count == 12                               ? 6
                                                                       : count;
    std::size_t line = index / per_line, column = index % per_line;
    float x = ball_size / 2 + ball_size * static_cast<float>(column);
    if (count == 22 && line == 4)
        x += 1.5f * ball_size;
    return {x, ball_size * static_cast<float>(line + 1) + 20};
}

void add_balls(RowLayout& layout, std::vector<std::string> const& items, float ball_size) {
    auto const& colorName = app::myapp().firstColorName;
    for (std::size_t i = 0; i < items.size(); ++i)
        add_ball(layout, colorName, items[i], first_color(), ball_center(i, items.size(), ball_size),
                 ball_size);
}

void add_bonus_ball(RowLayout& layout, std::string value, std::size_t count, float ball_size,
                    std::string const& label) {
    // Heard beside the main numbers, the bonus number says which ball it is.
    std::string spoken = label.empty() || value.empty() ? std::string() : label + " " + value;
    add_ball(layout, app::myapp().secondColorName, std::move(value), second_color(),
             {ball_size * static_cast<float>(count) + ball_size / 2, ball_size + 20}, ball_size,
             std::move(spoken));
}

void add_cards(RowLayout& layout, std::vector<data::Card> const& cards, float card_width) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto const& card = cards[i];
        Point center = {card_width / 1.5f + card_width * static_cast<float>(i), 80};
        layout.add(image_element("images/" + card.suit + ".png", center, card_width, card_height));
        auto colors = card.red ? platform::EmbossColors{red_rank, red_rank_shadow}
                               : platform::EmbossColors{platform::white(), platform::black()};
        auto rank =
            embossed_text_element(card.rank, card_font, 24, card.red ? red_rank : platform::grey(0.2f),
                                  {center.x, center.y - card_width / 3}, colors);
        // The suit is only drawn: heard, the card names it.
        rank.spoken = spoken_rank(card.rank) + " of " + card.suit + "s";
        layout.add(std::move(rank));
    }
}

float add_text_lines(RowLayout& layout, std::vector<std::string> const& lines, std::size_t item_count,
                     float center_x, float first_y, std::optional<float> second_part_y) {
    auto const& font = app::myapp().font;
    float total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool second_part = i == item_count;
        float y = second_part && second_part_y ? *second_part_y : first_y + 20 * static_cast<float>(i);
        auto index = layout.add(text_element(lines[i], font, text_line_size,
                                             second_part ? row_grey : first_color(), {center_x, y}));
        total += layout.element(index).size.height;
    }
    return total;
}

} // namespace screens
