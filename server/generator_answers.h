#pragma once

#include "server/generator_catalogue.h"
#include "server/sample_game.h"

#include <optional>
#include <string>
#include <vector>

namespace server::sample {

// The jackpot answer of a draw: the bare amount; none for a game without jackpot answers.
std::optional<std::string> jackpot_answer(Game const& game, Draw const& draw);

// The location answer of a draw, for the few draws that have one; the place is in one of the runners.
std::optional<std::string> location_answer(Game const& game, Draw const& draw, Random& random,
                                           std::vector<State const*> const& runners);

} // namespace server::sample
