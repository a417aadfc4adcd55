#pragma once

#include "server/sample_game.h"

#include <vector>

namespace server::sample {

// Every game of the sample data, with what it draws, its payouts and its jackpot.
std::vector<Game> all_games();

} // namespace server::sample
