#pragma once

#include <string>

namespace data {

// The data server's base address: the engine's override when set, else the package's build setting.
std::string server_base();

std::string catalogue_url();
std::string feed_url(std::string const& gameId);
std::string jackpot_url(std::string const& gameId, std::string const& date);
std::string payouts_url(std::string const& gameId, std::string const& date);
std::string location_url(std::string const& gameId, std::string const& date);

// Cache file names in the caches directory.
std::string feed_file(std::string const& gameId);
std::string payouts_file(std::string const& gameId, std::string const& date);

} // namespace data
