#include "server/conditional.h"
#include "server/gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::string gunzip(std::string const& data) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    EXPECT_EQ(result, Z_STREAM_END);
    out.resize(stream.total_out);
    return out;
}

TEST(Conditional, A304NeedsTheSameTagOrADateNoEarlierThanTheFile) {
    std::string const tag = "\"0123456789abcdef\"";
    std::time_t const modified = 1457212000; // Sat, 05 Mar 2016 21:06:40 GMT
    using Header = std::optional<std::string>;
    struct Case {
        Header if_none_match;
        Header if_modified_since;
        bool not_modified;
    };
    Case const cases[] = {
        {std::nullopt, std::nullopt, false},
        {tag, std::nullopt, true},
        {"W/" + tag, std::nullopt, true},
        {"\"other\", " + tag, std::nullopt, true},
        {"*", std::nullopt, true},
        {"\"other\"", std::nullopt, false},
        {"", std::nullopt, false},
        // If-None-Match decides when present.
        {"\"other\"", "Sat, 05 Mar 2016 21:06:40 GMT", false},
        {std::nullopt, "Sat, 05 Mar 2016 21:06:40 GMT", true},
        {std::nullopt, "Sun, 06 Mar 2016 00:00:00 GMT", true},
        {std::nullopt, "Sat, 05 Mar 2016 21:06:39 GMT", false},
        {std::nullopt, "Saturday, 05-Mar-16 21:06:40 GMT", false},
        {std::nullopt, "garbage", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(
            server::is_not_modified(
                c.if_none_match ? std::optional<std::string_view>(*c.if_none_match) : std::nullopt,
                c.if_modified_since ? std::optional<std::string_view>(*c.if_modified_since) : std::nullopt,
                tag, modified),
            c.not_modified)
            << c.if_none_match.value_or("-") << " | " << c.if_modified_since.value_or("-");
}

TEST(Conditional, DatesAndTags) {
    EXPECT_EQ(server::http_date(1457212000), "Sat, 05 Mar 2016 21:06:40 GMT");
    EXPECT_EQ(server::parse_http_date("Sat, 05 Mar 2016 21:06:40 GMT"), 1457212000);
    for (auto text :
         {"Sat, 05 Xyz 2016 21:06:40 GMT", "Sat, 5 Mar 2016 21:06:40 GMT", "Sat, 05 Mar 2016 25:06:40 GMT",
          "Sat, 05 Mar 2016 21:06:40 UTC", "", "Sat, 05 Mar 2016 21:06:4x GMT"})
        EXPECT_FALSE(server::parse_http_date(text)) << text;
    EXPECT_EQ(server::entity_tag("a"), server::entity_tag("a"));
    EXPECT_NE(server::entity_tag("a"), server::entity_tag("b"));
    EXPECT_EQ(server::entity_tag("a").front(), '"');
}

TEST(Gzip, TakenWhenListedWithoutAZeroQuality) {
    struct Case {
        char const* accept_encoding;
        bool gzip;
    };
    for (auto [value, gzip] : {Case{"gzip", true}, Case{"deflate, gzip", true}, Case{"GZip;q=0.5", true},
                               Case{"gzip;q=0", false}, Case{"gzip; q=0.000", false}, Case{"br", false},
                               Case{"", false}, Case{"xgzip", false}, Case{"gzip;q=0.01", true}})
        EXPECT_EQ(server::accepts_gzip(value), gzip) << value;
    std::string body(100000, 'x');
    auto compressed = server::gzip(body);
    EXPECT_LT(compressed.size(), body.size() / 10);
    EXPECT_EQ(gunzip(compressed), body);
    EXPECT_EQ(gunzip(server::gzip("")), "");
}

} // namespace
