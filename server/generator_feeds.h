#pragma once

#include "server/sample_game.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace server::sample {

// What a game draws.
std::function<Items(Random&)> numbers(int count, int pool);
std::function<Items(Random&)> digits(int count);
std::function<Items(Random&)> cards(int count);
Items derby_horses(Random& random);
Items birthday(Random& random);
// One number from each of eight lines of five.
Items lucky_lines(Random& random);

// The values of the extras.
ExtraValue ball(int low, int high);
// A ball from the same drum as the drawn numbers.
ExtraValue bonus_ball(int pool);
ExtraValue digit_ball();
ExtraValue one_of(std::vector<std::string> values);
ExtraValue digit_sum();
ExtraValue race_time();

// The draw days of a game.
bool draws_on(Game const& game, std::chrono::sys_days day);
std::chrono::sys_days draw_before(Game const& game, std::chrono::sys_days day);
std::chrono::sys_days draw_after(Game const& game, std::chrono::sys_days day);

// A draw's record in its game's feed; index counts from the newest draw.
json feed_record(Game const& game, Draw const& draw, std::size_t index);

} // namespace server::sample
