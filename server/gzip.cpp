#include "server/gzip.h"
#include "server/header_text.h"

#include <stdexcept>
#include <zlib.h>

namespace server {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "q=0", "q=0.0", "q=0.000": the coding is refused.
bool is_zero_quality(std::string_view parameter) {
    parameter = trimmed(parameter);
    if (parameter.size() < 3 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=')
        return false;
    auto value = parameter.substr(2);
    if (value.empty() || value[0] != '0')
        return false;
    for (char c : value.substr(1))
        if (c != '.' && c != '0')
            return false;
    return true;
}

} // namespace

bool accepts_gzip(std::string_view accept_encoding) {
    while (!accept_encoding.empty()) {
        auto comma = accept_encoding.find(',');
        auto item = accept_encoding.substr(0, comma);
        accept_encoding =
            comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
        auto semicolon = item.find(';');
        if (!equal_ignoring_case(trimmed(item.substr(0, semicolon)), "gzip"))
            continue;
        bool refused = false;
        while (semicolon != std::string_view::npos) {
            item = item.substr(semicolon + 1);
            semicolon = item.find(';');
            refused = refused || is_zero_quality(item.substr(0, semicolon));
        }
        return !refused;
    }
    return false;
}

std::string gzip(std::string_view body) {
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start");
    std::string out(deflateBound(&stream, uLong(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress");
    out.resize(stream.total_out);
    return out;
}

} // namespace server
