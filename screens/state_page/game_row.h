#pragma once

#include "data/catalogue.h"
#include "platform/group.h"

#include <memory>

namespace screens {

// The height of a game's row on the state page.
float game_row_height(data::Game const& game);

// Draws a game's row into its group (origin at the row's top-left corner, row_width wide): starts the
// game's feed prefetch and its last-draw jackpot request, whose answer lands only while the row exists.
void draw_game_row(std::shared_ptr<platform::Group> const& row, data::Game const& game, float row_width,
                   float row_height);

} // namespace screens
