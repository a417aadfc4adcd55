/*
 * Turns one draw and the numbers read from it into a row of the game page. draw_row_layout stacks
 * the elements down a running height; draw_row_height builds that layout to measure it and
 * draw_draw_row builds it again to paint it, so both need matching arguments for the row to fit
 * its content. best_matched_line supplies the saved lines' result shown in the row, and
 * open_draw_payouts opens the overlay for a draw. The location text is asked for last and may
 * replace the hint after the row is drawn.
 */
#include "screens/game_page/draw_row.h"

#include "app/context.h"
#include "app/saved_answers.h"
#include "data/draw_record.h"
#include "data/location.h"
#include "data/payouts.h"
#include "data/text_helpers.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/rows/next_draw_line.h"
#include "screens/rows/row_items.h"

namespace screens {

namespace {

constexpr float ball_size = 48;
constexpr float card_width = 42;
constexpr char ring_image[] = "images/ringBall.png";
constexpr float hint_margin = 10;

// Later cases override earlier ones, so their order matters. Two parts give 20 + 100 = 120, or 70
// when the second is marked. From 8 pieces on, the piece count sets the height outright: 12 pieces
// give 170, and a next jackpot makes that 260. A bonus ball game or a lines layout then replaces
// the whole sum, jackpot included, with 195 or 200.
float rule_height(data::Draw const& draw, data::DrawRecord const& numbers) {
    float height = 20 + 50 * float(numbers.part_count);
    if (numbers.second_part_marked)
        height -= 50;
    auto pieces = numbers.piece_count;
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
    if (numbers.bonus_ball_game)
        height = 195;
    else if (numbers.layout == data::DrawLayout::lines)
        height = 200;
    return height;
}

// The extra line under the balls: the third part, or else the second for a game without a bonus ball.
data::DrawExtra const* extra_line(data::DrawRecord const& numbers) {
    auto const& extras = numbers.extras;
    // In a bonus ball game a lone extra is passed over here, since the first extra's label already
    // goes with the bonus ball. An entry that is a marker yields no line.
    data::DrawExtra const* line = extras.size() >= 2                               ? &extras[1]
                                  : extras.size() == 1 && !numbers.bonus_ball_game ? &extras[0]
                                                                                   : nullptr;
    return line && !line->marker ? line : nullptr;
}

// A ball and its text are two elements from the block's first on, the bonus ball after the items.
void add_rings(RowLayout& layout, std::size_t block, data::TicketMatch const& result, bool bonus,
               std::size_t count) {
    auto ring = [&](std::size_t ball) {
        // With the block starting at element 1 and five items, ball 2 is element 1 + 4 = 5, and
        // the bonus ball, counted as ball 5, is element 11.
        auto center = layout.element(block + 2 * ball).center;
        layout.add(image_element(ring_image, center, ball_size, ball_size));
    };
    // An index beyond the items is skipped, as the element found for it would not be one of their
    // balls.
    for (auto index : result.matched_items)
        if (index < count)
            ring(index);
    if (result.matched_bonus && bonus)
        ring(count);
}

} // namespace

// The dimming to half black and the overlay's fade start together and take the same 250 ms.
// wonRecord is passed only when the best line has a record; otherwise the key is absent rather
// than null. The caller needs the returned id to cancel a dimming still under way.
platform::TransitionId open_draw_payouts(std::shared_ptr<platform::Rect> const& dim_layer,
                                         std::string const& game_id, std::string const& date,
                                         std::optional<MatchedLine> const& matched) {
    constexpr double dim_ms = 250;
    auto& engine = platform::Engine::get();
    platform::TransitionTarget target;
    target.alpha = 0.5f;
    platform::TransitionOptions fade;
    fade.time_ms = dim_ms;
    auto dimming = engine.transitions().to(dim_layer, target, std::move(fade));
    nlohmann::json params = {{"gameID", game_id}, {"date", date}, {"pageTitle", "Payouts: " + date}};
    if (matched && matched->result.record)
        params["wonRecord"] = *matched->result.record;
    engine.scenes().show_overlay(
        "payouts", {.effect = "fade", .time_ms = dim_ms, .params = std::move(params), .is_modal = true});
    return dimming;
}

std::optional<MatchedLine> best_matched_line(data::GameTickets const& tickets,
                                             data::DrawRecord const& numbers, data::PayoutList const& payouts,
                                             std::string const& date) {
    auto results = data::line_results(tickets, numbers, payouts, date);
    if (results.empty())
        return std::nullopt;
    // The search starts from the first result, which is why an empty list has to return above. A
    // later one takes over only if better_match prefers it, while the winnings are counted over
    // all the results.
    auto best = results.begin();
    for (auto it = results.begin(); it != results.end(); ++it)
        if (data::better_match(*it, *best))
            best = it;
    return MatchedLine{*best, tickets.rule.bonus_name, data::winnings(results)};
}

std::string MatchedLine::text() const {
    return winnings.winning_lines >= 2 ? winnings.text() : result.text(bonus_name);
}

RowLayout draw_row_layout(data::Draw const& draw, data::DrawRecord const& numbers, float row_width,
                          std::optional<MatchedLine> const& matched,
                          std::optional<std::string> const& next_draw) {
    auto const& context = app::myapp();
    float center_x = row_width / 2;
    auto const& items = numbers.items;

    RowLayout layout;
    layout.set_rule_height(rule_height(draw, numbers));
    layout.add(
        embossed_text_element(data::display_date(draw.date), context.font, 24, row_grey, {center_x, 22}));

    // The running height: where the next line is centred.
    float h = 0;
    auto block = layout.size();
    switch (numbers.layout) {
    case data::DrawLayout::lines:
        h = add_text_lines(layout, numbers.lines, items.size(), center_x, 50, 110) + 65;
        break;
    case data::DrawLayout::cards:
        add_cards(layout, numbers.cards, card_width);
        layout.place_block(block, center_x, 0);
        h = 120;
        break;
    case data::DrawLayout::balls: {
        // After the balls, h is the last ball's centre plus one ball size: a centre at 70 gives
        // 118, and no items give 20 + 48 = 68.
        add_balls(layout, items, ball_size);
        // Without items the lines below start where a first line of balls would stand.
        h = (items.empty() ? 20 : ball_center(items.size() - 1, items.size(), ball_size).y) + ball_size;
        // A record with a bonus must also hold at least one extra, because the label is read from
        // the first without a check.
        if (numbers.bonus)
            add_bonus_ball(layout, *numbers.bonus, items.size(), ball_size, numbers.extras.front().label);
        layout.place_block(block, center_x, 0);
        // Only the balls layout shows the match; in the lines and cards layouts it adds neither
        // rings nor height.
        if (matched) {
            // The rings copy the balls' centres, so they come after place_block has moved the
            // block to its place.
            add_rings(layout, block, matched->result, numbers.bonus.has_value(), items.size());
            auto index =
                layout.add(text_element(matched->text(), context.fontBold, 16, first_color(), {center_x, h}));
            h += layout.element(index).size.height + 10;
        }
        if (auto const* line = extra_line(numbers)) {
            auto index = layout.add(text_element(line->text, bebas_font, 20, row_grey, {center_x, h}));
            h += layout.element(index).size.height + 10;
        }
        break;
    }
    }

    if (draw.nextJackpot && !draw.nextJackpot->empty()) {
        auto jackpot = embossed_text_element("Jackpot: " + data::formatMoney(*draw.nextJackpot), context.font,
                                             20, second_color(), {center_x, h});
        // The box is read before the text is moved into the layout, because the icon is placed by
        // it: a box 24 high with its left edge at 100 puts the icon at 100 - 16 = 84.
        auto box = jackpot.box();
        layout.add(std::move(jackpot));
        layout.add(jackpot_icon_element(box, box.left - box.height() * 2 / 3));
        h += box.height() + 10;
    }
    if (numbers.caption) {
        layout.add(text_element(*numbers.caption, context.font, 20, row_grey, {center_x, h}));
        h += 15;
    }
    if (next_draw) {
        auto index = layout.add(text_element(*next_draw, context.fontBold, 16, first_color(), {center_x, h}));
        h += layout.element(index).size.height + 10;
    }
    // This must stay the last element, with the next draw's line right before it: draw_draw_row
    // finds both by counting from the end.
    layout.add(text_element(payout_hint, context.fontBold, 16, row_grey, {center_x, h}));
    return layout;
}

float draw_row_height(data::Draw const& draw, data::DrawRecord const& numbers,
                      std::optional<MatchedLine> const& matched,
                      std::optional<std::string> const& next_draw) {
    // Measured at the engine's content width; a row drawn at another width may need another
    // height.
    return draw_row_layout(draw, numbers, platform::Engine::get().content_width(), matched, next_draw)
        .height();
}

void draw_draw_row(std::shared_ptr<platform::Group> const& row, data::Draw const& draw,
                   data::DrawRecord const& numbers, int position, int count, std::string const& gameId,
                   float row_width, std::optional<MatchedLine> const& matched,
                   std::optional<std::string> const& next_draw) {
    data::prefetch_payouts(gameId, draw.date);
    if (position > count)
        return;
    auto layout = draw_row_layout(draw, numbers, row_width, matched, next_draw);
    auto drawn = layout.draw(*row);
    // If the last element is not a text, hint is null: the steps on it are skipped, but the
    // location is still asked for and its answer kept.
    auto hint = std::dynamic_pointer_cast<platform::Text>(drawn.back());
    // The next draw's line stands just above the hint.
    if (next_draw) {
        // The drawn objects and the layout's elements share one order, so one index serves both:
        // of seven, the line is 5 and the hint 6.
        auto line = drawn.size() - 2;
        show_next_draw(row, drawn[line], layout.element(line), gameId, draw.date);
    }
    // A location answer takes the hint's place: one line within the row.
    if (hint)
        hint->set_one_line_width(row_width - 2 * hint_margin);
    // The last good answer shows until a new one comes; the text stays centred on its place as it changes.
    std::string key = gameId + "/" + draw.date;
    if (auto answer = app::myapp().locationAnswers.find(key); hint && answer)
        hint->set_text(*answer);
    // The text is held weakly, so a pending request does not keep a deleted row's text alive. The
    // answer is stored before that check, so it serves the draw's next drawing even if this row
    // has gone. An empty body changes neither the stored answer nor the text shown.
    data::request_location(gameId, draw.date,
                           [weak = std::weak_ptr<platform::Text>(hint), key](std::string const& body) {
                               if (body.empty())
                                   return;
                               app::keep_location_answer(key, body);
                               auto hint = weak.lock();
                               if (hint && !hint->is_removed())
                                   hint->set_text(body);
                           });
}

} // namespace screens
