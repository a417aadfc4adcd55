#pragma once

#include "data/draw_record.h"
#include "data/game_feed.h"
#include "data/ticket_match.h"
#include "platform/draw/group.h"
#include "platform/draw/rect.h"
#include "platform/scenes/transitions.h"
#include "screens/rows/row_layout.h"

#include <memory>
#include <optional>
#include <string>

namespace screens {

// The text a draw row shows until its location text arrives.
inline constexpr char payout_hint[] = "Click For Payouts";

// Everything a draw's row on the game page draws, from the draw and its numbers read once, for a row
// row_width wide; its last element is the payout hint.
// What the game's saved lines matched on the draw: its balls ringed and a line under them.
struct MatchedLine {
    data::TicketMatch result; // the best line's
    std::string bonus_name;
    // What all the lines for the draw won; said in place of the best line's result when several won.
    data::DrawWinnings winnings = {};

    std::string text() const;
};

// Dims the page under dim_layer and opens over it the payouts of the game's draw on date, naming the
// record the saved lines won; the dimming's transition.
platform::TransitionId open_draw_payouts(std::shared_ptr<platform::Rect> const& dim_layer,
                                         std::string const& game_id, std::string const& date,
                                         std::optional<MatchedLine> const& matched);

// What the lines matched on a draw, the best line's result with what all won; nothing where no line is
// for the draw.
std::optional<MatchedLine> best_matched_line(data::GameTickets const& tickets,
                                             data::DrawRecord const& numbers, data::PayoutList const& payouts,
                                             std::string const& date);

// next_draw: the game's next draw, said in the latest draw's row above the payout hint (show_next_draw).
RowLayout draw_row_layout(data::Draw const& draw, data::DrawRecord const& numbers, float row_width,
                          std::optional<MatchedLine> const& matched = std::nullopt,
                          std::optional<std::string> const& next_draw = std::nullopt);

// The height of a draw's row on the game page.
float draw_row_height(data::Draw const& draw, data::DrawRecord const& numbers,
                      std::optional<MatchedLine> const& matched = std::nullopt,
                      std::optional<std::string> const& next_draw = std::nullopt);

// Draws a draw's row into its group (origin at the row's top-left corner, row_width wide): starts the
// draw's payouts prefetch and, unless the row lies beyond the list (position from 1, count the draws in
// the list), draws it and asks for its location text, whose answer lands only while the row exists. With
// next_draw, the line keeps saying the time to the next draw while the row exists.
void draw_draw_row(std::shared_ptr<platform::Group> const& row, data::Draw const& draw,
                   data::DrawRecord const& numbers, int position, int count, std::string const& gameId,
                   float row_width, std::optional<MatchedLine> const& matched = std::nullopt,
                   std::optional<std::string> const& next_draw = std::nullopt);

} // namespace screens
