#pragma once

#include "server/routes.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace server {

// What the server sends back for a request: the status, the body and its content type.
struct Answer {
    int status = 404;
    std::string body;
    std::string content_type;
    std::time_t modified = 0; // the file's time, for a 200
};

// The answer to a GET of the path with this decoded query, read from the data folder.
Answer answer_request(std::filesystem::path const& data, std::string_view path, Query const& query);

} // namespace server
