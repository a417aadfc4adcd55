#include "data/jackpot.h"

#include "data/endpoints.h"
#include "platform/engine.h"
#include "platform/http_client.h"

namespace data {

void request_jackpot(std::string const& gameId, std::string const& date,
                     std::function<void(std::string const& body)> on_answer) {
    platform::Engine::get().http().request(jackpot_url(gameId, date),
                                           [on_answer = std::move(on_answer)](bool ok, std::string body) {
                                               if (ok && on_answer)
                                                   on_answer(body);
                                           });
}

} // namespace data
