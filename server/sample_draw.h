#pragma once

#include <chrono>
#include <map>
#include <string>

namespace server::sample {

// One generated draw of a game.
struct Draw {
    std::chrono::sys_days date;
    std::string numbers;
    std::map<std::string, std::string> extras; // by label
    bool won = false;                          // the jackpot was won
    long long jackpot = 0;                     // this draw's jackpot
    long long next_jackpot = 0;
};

} // namespace server::sample
