/*
 * Makes an answer's two validators, an entity tag hashed from the body and a date in HTTP form,
 * and decides from a request's conditional headers whether the client's copy still stands. The
 * functions share no state beyond the constant name tables, which http_date writes from and
 * parse_http_date matches against. is_not_modified takes the header values as sent and does the
 * splitting, trimming and date parsing itself.
 */
#include "server/conditional.h"
#include "server/header_text.h"

#include <cstdint>
#include <cstdio>

namespace server {

namespace {

// Indexed by tm_wday, so Sunday has to stay first; the months likewise follow tm_mon from 0.
char const* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Lets W/"ab" and "ab" compare equal; the quotes stay part of the tag.
std::string_view without_weakness(std::string_view tag) {
    if (tag.substr(0, 2) == "W/")
        tag.remove_prefix(2);
    return tag;
}

} // namespace

std::string entity_tag(std::string_view body) {
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : body) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Two quotes, 16 hex digits and the terminator take 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

std::string http_date(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", weekdays[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::optional<std::time_t> parse_http_date(std::string_view text) {
    // The length has to be checked first, since the fixed positions read below reach index 24.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT")
        return std::nullopt;
    std::tm utc{};
    int month = -1;
    for (int i = 0; i < 12; ++i)
        if (text.substr(8, 3) == months[i])
            month = i;
    auto digits = [&](std::size_t at, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (month < 0 || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
        text[22] != ':' || !digits(5, 2, day) || !digits(12, 4, year) || !digits(17, 2, hour) ||
        !digits(20, 2, minute) || !digits(23, 2, second) || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;
    utc.tm_mday = day;
    utc.tm_mon = month;
    utc.tm_year = year - 1900;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // Reads the fields as UTC, whatever the local time zone. A day past the month's end carries
    // over, so 31 Apr becomes 1 May.
    return timegm(&utc);
}

bool is_not_modified(std::optional<std::string_view> if_none_match,
                     std::optional<std::string_view> if_modified_since, std::string_view etag,
                     std::time_t modified) {
    if (if_none_match) {
        std::string_view list = *if_none_match;
        while (!list.empty()) {
            auto comma = list.find(',');
            auto tag = trimmed(list.substr(0, comma));
            if (tag == "*" || (!tag.empty() && without_weakness(tag) == without_weakness(etag)))
                return true;
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        return false;
    }
    if (if_modified_since) {
        auto since = parse_http_date(trimmed(*if_modified_since));
        // A date that does not parse counts as no match, so the full answer is sent.
        return since && *since >= modified;
    }
    return false;
}

} // namespace server
