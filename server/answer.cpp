/*
 * Answers a request by letting route_request choose a status, file and content type, then loading
 * that file from the data directory along with its modification time.
 */
#include "server/answer.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace server {

namespace {

std::optional<std::string> read_file(std::filesystem::path const& path) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable path a plain false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::time_t modification_time(std::filesystem::path const& path) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    // Zero stands for an unknown time, so the body is still sent.
    if (error)
        return 0;
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(time));
}

} // namespace

Answer answer_request(std::filesystem::path const& data, std::string_view path, Query const& query) {
    Route route = route_request(path, query);
    if (route.status == 200) {
        if (auto body = read_file(data / route.file))
            return {200, std::move(*body), route.content_type, modification_time(data / route.file)};
        // A valid route whose file cannot be read falls through to the text answer below.
        route.status = 404;
    }
    return {route.status, route.status == 400 ? "Bad Request\n" : "Not Found\n", "text/plain"};
}

} // namespace server
