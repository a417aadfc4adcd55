#include "data/location.h"

#include "data/endpoints.h"
#include "data/text_answer.h"

namespace data {

void request_location(std::string const& gameId, std::string const& date,
                      std::function<void(std::string const& body)> on_answer) {
    if (is_game_id(gameId))
        request_text(location_url(gameId, date), platform::Document::location, std::move(on_answer));
}

} // namespace data
