#include "data/payouts.h"

#include "data/endpoints.h"
#include "platform/engine.h"
#include "platform/http_client.h"

namespace data {

void prefetch_payouts(std::string const& gameId, std::string const& date) {
    platform::Engine::get().http().download(payouts_url(gameId, date), payouts_file(gameId, date),
                                            platform::Directory::caches, {}, platform::BodyCheck::json);
}

} // namespace data
