#pragma once

#include <string>

namespace data {

// Downloads a draw's payouts file ahead of need, replacing any copy; nobody waits for it.
void prefetch_payouts(std::string const& gameId, std::string const& date);

} // namespace data
