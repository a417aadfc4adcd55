#include "data/location.h"

#include "data/endpoints.h"
#include "platform/engine.h"
#include "platform/http_client.h"

namespace data {

void request_location(std::string const& gameId, std::string const& date,
                      std::function<void(std::string const& body)> on_answer) {
    platform::Engine::get().http().request(location_url(gameId, date),
                                           [on_answer = std::move(on_answer)](bool ok, std::string body) {
                                               if (ok && on_answer)
                                                   on_answer(body);
                                           });
}

} // namespace data
