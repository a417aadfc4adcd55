#pragma once

#include <string_view>

namespace server {

// An endpoint that answers one file of the data folder per game, or per game and date.
struct Endpoint {
    std::string_view path;
    std::string_view folder;
    std::string_view extension;
    std::string_view content_type;
    bool dated = false;
};

} // namespace server
