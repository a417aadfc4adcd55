#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// An entity tag of a body, quoted: the same bytes give the same tag on every run.
std::string entity_tag(std::string_view body);

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::string http_date(std::time_t time);
// Only the form http_date writes, which is the one HTTP senders must use.
std::optional<std::time_t> parse_http_date(std::string_view text);

// Whether the request's validators name the version it would get, so a 304 answers it. If-None-Match
// decides when present (compared weakly, "*" matching any); otherwise If-Modified-Since at or after the
// file's time does.
bool is_not_modified(std::optional<std::string_view> if_none_match,
                     std::optional<std::string_view> if_modified_since, std::string_view etag,
                     std::time_t modified);

} // namespace server
