#pragma once

#include "data/draw_numbers.h"
#include "screens/rows/row_layout.h"

#include <optional>
#include <string>
#include <vector>

// What the state page's game rows and the game page's draw rows both draw, sized by their callers.
namespace screens {

inline constexpr char bebas_font[] = "fonts/BebasNeueRegular.ttf";
// Secondary texts.
inline platform::Color const row_grey = platform::grey(0.375f);

// The state's two colours from the application context.
platform::Color first_color();
platform::Color second_color();

// A one-line text centred on a point, measured now.
RowElement text_element(std::string text, std::string font, float size, platform::Color fill,
                        platform::Point center);
RowElement embossed_text_element(std::string text, std::string font, float size, platform::Color fill,
                                 platform::Point center, platform::EmbossColors colors = {});
RowElement image_element(std::string asset, platform::Point center, float width, float height);
// A horizontal line of width 1 from left to right, its stroke's band starting at top.
RowElement rule_element(float left, float right, float top, platform::Color color, float alpha);
// The jackpot icon beside a jackpot text: as high as the text, level with it, centred on center_x.
RowElement jackpot_icon_element(platform::Bounds const& text_box, float center_x);

// The drawn items, laid out from the block's top-left corner at (0, 0) for RowLayout::place_block.
//
// Ball centres: ball_size apart, line L (from 1) at ball_size × L + 20. Some counts break into lines, the
// rest stay on one; the last pair of 22 sits centred under the lines of five.
platform::Point ball_center(std::size_t index, std::size_t count, float ball_size);
// Balls in the first colour, each with its item exactly as written.
void add_balls(RowLayout& layout, std::vector<std::string> const& items, float ball_size);
// A ball in the second colour right of the first line of count balls.
void add_bonus_ball(RowLayout& layout, std::string value, std::size_t count, float ball_size);
// Cards card_width wide and 57 high, card_width apart, centres 80 down; each rank raised by a third of
// the card's width and coloured by its suit.
void add_cards(RowLayout& layout, std::vector<data::Card> const& cards, float card_width);

// The "CA3" lines centred on center_x: the first item_count lines, the items, in the first colour 20
// apart from first_y, then the second part, if any, in grey at second_part_y or else 20 under the last
// item. Returns the sum of the lines' heights.
float add_text_lines(RowLayout& layout, std::vector<std::string> const& lines, std::size_t item_count,
                     float center_x, float first_y, std::optional<float> second_part_y = std::nullopt);

} // namespace screens
