#include "data/jackpot.h"

#include "data/endpoints.h"
#include "data/text_answer.h"

namespace data {

void request_jackpot(std::string const& gameId, std::string const& date,
                     std::function<void(std::string const& body)> on_answer) {
    if (is_game_id(gameId))
        request_text(jackpot_url(gameId, date), platform::Document::jackpot, std::move(on_answer));
}

} // namespace data
