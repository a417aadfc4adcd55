#pragma once

#include <functional>
#include <string>

namespace data {

// Asks for the last draw's jackpot (date in year-month-day form); on_answer gets the body, and is not
// called when the request fails. Nothing is stored.
void request_jackpot(std::string const& gameId, std::string const& date,
                     std::function<void(std::string const& body)> on_answer);

} // namespace data
