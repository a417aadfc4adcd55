#pragma once

#include <functional>
#include <string>

namespace data {

// Asks for the short text of a draw's row; on_answer gets the body, and is not called when the request
// fails. Nothing is stored.
void request_location(std::string const& gameId, std::string const& date,
                      std::function<void(std::string const& body)> on_answer);

} // namespace data
