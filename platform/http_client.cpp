#include "platform/http_client.h"

namespace platform {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percent_encoded(std::string const& value) {
    static char const digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (is_unreserved(c)) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace

std::string build_url(std::string const& base, std::string const& path,
                      std::vector<std::pair<std::string, std::string>> const& query) {
    std::string url = base;
    if (!url.empty() && url.back() == '/' && !path.empty() && path.front() == '/')
        url.pop_back();
    url += path;
    char separator = '?';
    for (auto const& [key, value] : query) {
        url += separator;
        url += key;
        url += '=';
        url += percent_encoded(value);
        separator = '&';
    }
    return url;
}

} // namespace platform
