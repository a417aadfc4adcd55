#include "screens/game_page/draw_row.h"

#include "app/context.h"
#include "data/draw_numbers.h"
#include "data/location.h"
#include "data/payouts.h"
#include "platform/engine.h"
#include "screens/rows/row_items.h"
#include "ui/page_helpers.h"

namespace screens {

namespace {

constexpr float ball_size = 48;
constexpr float card_width = 42;
constexpr float hint_margin = 10;

float rule_height(data::Draw const& draw, std::string const& gameId) {
    auto parts = data::parts(draw.lastDrawNumbers);
    float height = 20 + 50 * float(parts.size());
    if (parts.size() > 1 && parts[1].find(data::extraInfo) != std::string::npos)
        height -= 50;
    auto pieces = ui::split(draw.lastDrawNumbers, '-').size();
    if (pieces >= 22)
        height = 330;
    else if (pieces >= 20)
        height = 280;
    else if (pieces >= 12)
        height = 170;
    else if (pieces >= 8)
        height = 120;
    if (draw.nextJackpot)
        height += 90;
    if (data::has_bonus_ball(gameId))
        height = 195;
    else if (gameId == "CA3")
        height = 200;
    return height;
}

// The extra line under the balls: the third part, or else the second for a game without a bonus ball.
std::string const* extra_line(std::vector<std::string> const& parts, bool bonus_game) {
    std::string const* line = parts.size() >= 3                  ? &parts[2]
                              : parts.size() == 2 && !bonus_game ? &parts[1]
                                                                 : nullptr;
    return line && !data::is_extra_info(*line) ? line : nullptr;
}

} // namespace

RowLayout draw_row_layout(data::Draw const& draw, std::string const& gameId, float row_width) {
    auto const& context = app::myapp();
    float center_x = row_width / 2;
    auto parts = data::parts(draw.lastDrawNumbers);
    auto items = data::items(parts.empty() ? std::string() : parts[0], gameId);
    auto kind = data::layout_of(gameId, items);

    RowLayout layout;
    layout.set_rule_height(rule_height(draw, gameId));
    layout.add(
        embossed_text_element(data::display_date(draw.date), context.font, 24, row_grey, {center_x, 22}));

    // The running height: where the next line is centred.
    float h = 0;
    auto block = layout.size();
    switch (kind) {
    case data::DrawLayout::lines:
        h = add_text_lines(layout, parts, items, center_x, 50, 110) + 65;
        break;
    case data::DrawLayout::cards:
        add_cards(layout, items, card_width);
        layout.place_block(block, center_x, 0);
        h = 120;
        break;
    case data::DrawLayout::balls: {
        add_balls(layout, items, ball_size);
        // Without items the lines below start where a first line of balls would stand.
        h = (items.empty() ? 20 : ball_center(items.size() - 1, items.size(), ball_size).y) + ball_size;
        bool bonus_game = data::has_bonus_ball(gameId);
        if (bonus_game && parts.size() >= 2 && !data::is_extra_info(parts[1]))
            add_bonus_ball(layout, data::value_of(parts[1]), items.size(), ball_size,
                           data::label_of(parts[1]));
        layout.place_block(block, center_x, 0);
        if (auto const* line = extra_line(parts, bonus_game)) {
            auto index = layout.add(text_element(*line, bebas_font, 20, row_grey, {center_x, h}));
            h += layout.element(index).size.height + 10;
        }
        break;
    }
    }

    if (draw.nextJackpot && !draw.nextJackpot->empty()) {
        auto jackpot = embossed_text_element("Jackpot: " + ui::formatMoney(*draw.nextJackpot), context.font,
                                             20, second_color(), {center_x, h});
        auto box = jackpot.box();
        layout.add(std::move(jackpot));
        layout.add(jackpot_icon_element(box, box.left - box.height() * 2 / 3));
        h += box.height() + 10;
    }
    if (data::has_date_items(gameId)) {
        layout.add(text_element(data::dateCaption, context.font, 20, row_grey, {center_x, h}));
        h += 15;
    }
    layout.add(text_element(payout_hint, context.fontBold, 16, row_grey, {center_x, h}));
    return layout;
}

float draw_row_height(data::Draw const& draw, std::string const& gameId) {
    return draw_row_layout(draw, gameId, platform::Engine::get().content_width()).height();
}

void draw_draw_row(std::shared_ptr<platform::Group> const& row, data::Draw const& draw, int position,
                   int count, std::string const& gameId, float row_width) {
    data::prefetch_payouts(gameId, draw.date);
    if (position > count)
        return;
    auto hint =
        std::dynamic_pointer_cast<platform::Text>(draw_row_layout(draw, gameId, row_width).draw(*row).back());
    // A location answer takes the hint's place: one line within the row.
    if (hint)
        hint->set_one_line_width(row_width - 2 * hint_margin);
    // The last good answer shows until a new one comes; the text stays centred on its place as it changes.
    std::string key = gameId + "/" + draw.date;
    if (auto answer = app::myapp().locationAnswers.find(key); hint && answer)
        hint->set_text(*answer);
    data::request_location(gameId, draw.date,
                           [weak = std::weak_ptr<platform::Text>(hint), key](std::string const& body) {
                               if (body.empty())
                                   return;
                               app::myapp().locationAnswers.keep(key, body);
                               auto hint = weak.lock();
                               if (hint && !hint->is_removed())
                                   hint->set_text(body);
                           });
}

} // namespace screens
