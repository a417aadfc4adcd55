#include "screens/state_page/game_row.h"

#include "app/context.h"
#include "app/saved_answers.h"
#include "data/draw_record.h"
#include "data/game_feed.h"
#include "data/jackpot.h"
#include "data/text_helpers.h"
#include "platform/engine/engine.h"
#include "screens/rows/next_draw_line.h"
#include "screens/rows/row_items.h"

#include <cmath>
#include <string>
#include <vector>

namespace screens {

namespace {

using platform::Group;

constexpr float ball_size = 44;
constexpr int arrow_frame = 15;
// With a jackpot the drawn items start this much lower, to leave room for the last-draw jackpot.
constexpr float jackpot_room = 30;

// The limit counts characters, so a cut never splits one.
std::string shortened_title(std::string const& name) {
    auto limit = static_cast<long>(std::floor(platform::Engine::get().content_width() / 11)) - 3;
    long count = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        if (count == limit)
            cut = i;
        ++count;
    }
    return count > limit ? name.substr(0, cut) + "..." : name;
}

float rule_height(data::Game const& game, data::DrawRecord const& numbers) {
    float height = 90 + 50 * static_cast<float>(numbers.part_count);
    if (game.jackpot && !numbers.bonus_ball_game)
        height += 90;
    auto pieces = numbers.piece_count;
    if (pieces >= 22)
        return 300;
    if (pieces >= 20)
        return 250;
    if (pieces > 7)
        return 190;
    return height;
}

// Lines stacked from the running position, each directly under the one before.
class LowerLines {
public:
    LowerLines(RowLayout& layout, float top, float shift) : m_layout(layout), m_r(top), m_shift(shift) {}

    std::size_t add(RowElement line, bool shifted = true) {
        line.move_by(0, m_r + (shifted ? m_shift : 0) - line.box().top);
        m_r += line.size.height;
        return m_layout.add(std::move(line));
    }
    void add_separator(float width) {
        auto line = rule_element(width / 5, width * 4 / 5, m_r + m_shift, platform::grey(0.1f), 0.1f);
        m_r += line.size.height + 20;
        m_layout.add(std::move(line));
    }

private:
    RowLayout& m_layout;
    float m_r;
    float m_shift;
};

// The layout, and the index of its next-draw line.
std::pair<RowLayout, std::size_t> layout_game_row(data::Game const& game, data::DrawRecord const& numbers,
                                                  float row_width) {
    auto const& context = app::myapp();
    float center_x = row_width / 2;
    bool has_jackpot = game.jackpot.has_value();
    float jackpot_shift = has_jackpot ? jackpot_room : 0;
    auto const& items = numbers.items;
    auto kind = numbers.layout;

    RowLayout layout;
    layout.set_rule_height(rule_height(game, numbers));
    auto title = layout
                     .element(layout.add(embossed_text_element(shortened_title(game.game_name), bebas_font,
                                                               30, first_color(), {center_x, 22})))
                     .box();
    auto lastDate = data::year_month_day(game.lastdraw_date);
    auto date = layout
                    .element(layout.add(text_element(data::display_date(lastDate), context.fontBold, 18,
                                                     row_grey, {center_x, 45})))
                    .box();

    float r = 0, lines_height = 0;
    auto block = layout.size();
    switch (kind) {
    case data::DrawLayout::lines:
        lines_height = add_text_lines(layout, numbers.lines, items.size(), center_x, 70);
        r = lines_height + title.height() + 45;
        break;
    case data::DrawLayout::cards:
        add_cards(layout, numbers.cards, ball_size);
        layout.place_block(block, center_x, 10 + jackpot_shift);
        r = 80 + title.height() + 15 + jackpot_shift;
        break;
    case data::DrawLayout::balls:
        add_balls(layout, items, ball_size);
        if (numbers.bonus)
            add_bonus_ball(layout, *numbers.bonus, items.size(), ball_size, numbers.extras.front().label);
        r = title.height() + date.height() + layout.span(block).height() + 20;
        layout.place_block(block, center_x, 20 + jackpot_shift);
        break;
    }

    float jackpot_y = date.center().y + 30;
    if (kind == data::DrawLayout::lines && !numbers.extras.empty())
        jackpot_y += lines_height + 5;
    // A line of text is as high whatever it says, so a stand-in amount measures the place.
    layout.reserve(embossed_text_element(data::formatMoney(std::nullopt), context.font, 28, second_color(),
                                         {center_x + 12, jackpot_y}));

    LowerLines lower(layout, r, has_jackpot ? 20 : 0);
    if (kind != data::DrawLayout::lines) {
        // The bonus ball carries the second part.
        std::size_t first_extra = numbers.bonus_ball_game ? 1 : 0;
        for (std::size_t i = first_extra; i < numbers.extras.size(); ++i)
            lower.add(text_element(numbers.extras[i].text, bebas_font, 20, row_grey, {center_x, 0}));
    }
    if (numbers.caption)
        lower.add(text_element(*numbers.caption, context.font, 20, row_grey, {center_x, 0}), false);
    if (has_jackpot)
        lower.add_separator(row_width);
    auto next_draw_line = lower.add(
        text_element("Next Draw Date: " + data::display_date(data::year_month_day(game.nextdraw_date)),
                     context.fontBold, 16, row_grey, {center_x, 0}));
    if (has_jackpot)
        lower.add(embossed_text_element("Next Jackpot: " + data::formatMoney(*game.jackpot), context.font, 20,
                                        second_color(), {center_x, 0}));

    if (context.icons) {
        auto arrow = image_element({}, {row_width - 20, layout.height() / 2}, 40, 40);
        arrow.sheet = context.icons;
        arrow.frame = arrow_frame;
        layout.add(std::move(arrow));
    }
    return {std::move(layout), next_draw_line};
}

} // namespace

RowLayout game_row_layout(data::Game const& game, data::DrawRecord const& numbers, float row_width) {
    return layout_game_row(game, numbers, row_width).first;
}

float game_row_height(data::Game const& game, data::DrawRecord const& numbers) {
    return game_row_layout(game, numbers, platform::Engine::get().content_width()).height();
}

void draw_game_row(std::shared_ptr<Group> const& row, data::Game const& game, data::DrawRecord const& numbers,
                   float row_width) {
    auto [layout, next_draw_line] = layout_game_row(game, numbers, row_width);
    data::prefetch_feed(game.game_id);
    auto drawn = layout.draw(*row);
    show_next_draw(row, drawn.at(next_draw_line), layout.element(next_draw_line), game.game_id,
                   data::year_month_day(game.lastdraw_date));
    // Only the amount's height is known ahead; its width, and so the icon's place, come with the answer.
    // The last good answer shows until a new one comes, so a failed request leaves no gap.
    auto shown = std::make_shared<std::vector<std::weak_ptr<platform::DisplayObject>>>();
    auto show_amount = [weak = std::weak_ptr<Group>(row), place = layout.element(layout.reserved().front()),
                        shown](std::string const& body) {
        auto row = weak.lock();
        if (!row || row->is_removed())
            return;
        for (auto const& object : *shown)
            if (auto drawn = object.lock())
                drawn->remove_self();
        auto amount = embossed_text_element(data::formatMoney(body), place.text.font, place.text.font_size,
                                            place.color, place.center);
        // Drawn beside the jackpot icon, the amount says what it is when heard.
        amount.spoken = "Jackpot " + amount.text.text;
        *shown = {amount.draw(*row), jackpot_icon_element(amount.box(), amount.box().left - 12).draw(*row)};
    };
    auto& kept = app::myapp().jackpotAnswers;
    if (auto answer = kept.find(game.game_id))
        show_amount(*answer);
    data::request_jackpot(game.game_id, data::year_month_day(game.lastdraw_date),
                          [show_amount, gameId = game.game_id](std::string const& body) {
                              app::keep_jackpot_answer(gameId, body);
                              show_amount(body);
                          });
}

} // namespace screens
