#pragma once

#include "server/sample_game.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace server::sample {

// The draws of one game: the same seed, game and day give the same draw.
class DrawMaker {
public:
    DrawMaker(std::uint64_t seed, Game const& game) : m_seed(seed), m_game(game) {}

    Draw make(std::chrono::sys_days day) const;
    // The latest draws up to the day, newest first.
    std::vector<Draw> latest(std::chrono::sys_days today) const;

private:
    bool won(std::chrono::sys_days day) const;
    // The jackpot grows with every draw since the last one that was won.
    long long jackpot_on(std::chrono::sys_days day) const;

    std::uint64_t m_seed;
    Game const& m_game;
};

} // namespace server::sample
