#pragma once

#include "server/draw_maker.h"
#include "server/sample_game.h"

#include <chrono>
#include <functional>
#include <map>

namespace server::sample {

// The history documents of a sample game by year, newest year first, each the year's draws newest first
// as feed records. Powerball and Mega Millions reach back to the start of the year two before today's, so
// that their history spans several years; the other games hold the years of their recent draws alone.
std::map<int, json, std::greater<>> history_documents(Game const& game, DrawMaker const& maker,
                                                      std::chrono::sys_days today);

} // namespace server::sample
