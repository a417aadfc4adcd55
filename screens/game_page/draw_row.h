#pragma once

#include "data/game_feed.h"
#include "platform/group.h"
#include "screens/rows/row_layout.h"

#include <memory>
#include <string>

namespace screens {

// The text a draw row shows until its location text arrives.
inline constexpr char payout_hint[] = "Click For Payouts";

// Everything a draw's row on the game page draws, for a row row_width wide; its last element is the
// payout hint.
RowLayout draw_row_layout(data::Draw const& draw, std::string const& gameId, float row_width);

// The height of a draw's row on the game page.
float draw_row_height(data::Draw const& draw, std::string const& gameId);

// Draws a draw's row into its group (origin at the row's top-left corner, row_width wide): starts the
// draw's payouts prefetch and, unless the row lies beyond the list (position from 1, count the draws in
// the list), draws it and asks for its location text, whose answer lands only while the row exists.
void draw_draw_row(std::shared_ptr<platform::Group> const& row, data::Draw const& draw, int position,
                   int count, std::string const& gameId, float row_width);

} // namespace screens
