#pragma once

#include "server/sample_game.h"

#include <map>
#include <string>
#include <vector>

namespace server::sample {

struct State {
    std::string name;
    std::string id;
    std::vector<std::string> cities;
    std::vector<std::string> games;
};

// The states of the catalogue, each with its cities and its games in catalogue order.
extern std::vector<State> const states;

// The states that run a game.
std::vector<State const*> runners_of(Game const& game);

// A game element of the catalogue, with the game's latest draw.
json catalogue_element(Game const& game, Draw const& latest);

// The catalogue: every state with the elements of its games (by game id).
json catalogue_document(std::map<std::string, json> const& elements);

} // namespace server::sample
