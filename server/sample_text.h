#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace server::sample {

using Items = std::vector<std::string>;

std::string two_digits(int number);
std::string joined(Items const& items, char separator = '-');
Items split(std::string const& text, char separator);
std::string with_commas(long long number);
// year-month-day, with two-digit month and day
std::string iso_date(std::chrono::sys_days day);
// month/day/year, without leading zeros
std::string us_date(std::chrono::sys_days day);
// "1 in 2,546,203"; under 10 with one decimal where it matters
std::string odds_text(double odds);
double choose(int n, int k);
// Odds of matching exactly k of `picked` numbers when `drawn` of `pool` are drawn.
double match_odds(int pool, int drawn, int picked, int k);
// To a whole number of steps, at least one step.
long long rounded(double amount, long long step);

} // namespace server::sample
