#pragma once

#include <string>
#include <string_view>

namespace server {

// JSON bodies shorter than this go out as they are, from this server and from nginx alike
// (gzip_min_length in server/nginx/tarnwick.conf).
inline constexpr std::size_t gzip_min_length = 256;

// Whether an Accept-Encoding value takes gzip: the token is listed and not with q=0.
bool accepts_gzip(std::string_view accept_encoding);

// The body in gzip's format.
std::string gzip(std::string_view body);

} // namespace server
