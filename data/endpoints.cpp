#include "data/endpoints.h"

#include "data/json_fields.h"
#include "platform/engine.h"
#include "platform/http_client.h"

// Query values are percent-encoded by build_url: ids and dates of the usual form pass unchanged, and
// nothing a catalogue holds can break the request line.

namespace data {

std::string server_base() {
    auto const& engine = platform::Engine::get();
    if (!engine.options().server_override.empty())
        return engine.options().server_override;
    return text_member(engine.package_settings(), "serverURL").value_or("");
}

std::string catalogue_url() {
    return platform::build_url(server_base(), "/lottery/xmltojson.php");
}

std::string feed_url(std::string const& gameId) {
    return platform::build_url(server_base(), "/lottery/gamepage.php", {{"gameId", gameId}});
}

std::string jackpot_url(std::string const& gameId, std::string const& date) {
    return platform::build_url(server_base(), "/lottery/getJackpot.php",
                               {{"gameId", gameId}, {"date", date}});
}

std::string payouts_url(std::string const& gameId, std::string const& date) {
    return platform::build_url(server_base(), "/lottery/payouts.php", {{"gameId", gameId}, {"date", date}});
}

std::string location_url(std::string const& gameId, std::string const& date) {
    return platform::build_url(server_base(), "/lottery/getLocation.php",
                               {{"gameId", gameId}, {"date", date}});
}

std::string feed_file(std::string const& gameId) {
    return gameId + ".rss";
}

std::string payouts_file(std::string const& gameId, std::string const& date) {
    return gameId + "-" + date + ".rss";
}

} // namespace data
