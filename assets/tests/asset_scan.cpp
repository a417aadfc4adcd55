#include "asset_scan.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace asset_scan {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || digit(c) || c == '_';
}

// The start of the identifier or number that ends right before position at.
size_t token_start(std::string_view source, size_t at) {
    while (at > 0 && identifier_char(source[at - 1]))
        --at;
    return at;
}

bool number_before(std::string_view source, size_t at) {
    auto start = token_start(source, at);
    return start < at && digit(source[start]);
}

// A raw literal's prefix ends in R right before the quote: R, u8R, uR, UR, LR.
bool raw_prefix(std::string_view source, size_t quote) {
    if (quote == 0 || source[quote - 1] != 'R')
        return false;
    size_t start = token_start(source, quote);
    auto prefix = source.substr(start, quote - start);
    return prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
}

} // namespace

std::vector<std::string> string_literals(std::string_view source) {
    std::vector<std::string> found;
    size_t i = 0;
    auto const n = source.size();
    while (i < n) {
        char const c = source[i];
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string_view::npos)
                break;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            auto end = source.find("*/", i + 2);
            if (end == std::string_view::npos)
                break;
            i = end + 2;
        } else if (c == '\'' && number_before(source, i)) {
            ++i; // a digit separator, as in 1'000
        } else if (c == '\'') {
            ++i;
            while (i < n && source[i] != '\'') {
                if (source[i] == '\\')
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == '"' && raw_prefix(source, i)) {
            auto open = source.find('(', i);
            if (open == std::string_view::npos)
                break;
            std::string closing = ")" + std::string(source.substr(i + 1, open - i - 1)) + "\"";
            auto end = source.find(closing, open);
            if (end == std::string_view::npos)
                break;
            found.emplace_back(source.substr(open + 1, end - open - 1));
            i = end + closing.size();
        } else if (c == '"') {
            std::string text;
            ++i;
            while (i < n && source[i] != '"' && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < n)
                    text += source[i++];
                text += source[i++];
            }
            found.push_back(std::move(text));
            ++i;
        } else {
            ++i;
        }
    }
    return found;
}

std::vector<std::string> source_literals(std::filesystem::path const& root,
                                         std::vector<std::string> const& folders) {
    std::vector<std::string> found;
    for (auto const& folder : folders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(root / folder, error), end;
        for (; !error && it != end; it.increment(error)) {
            auto const& path = it->path();
            auto const extension = path.extension();
            if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            auto const relative = path.lexically_relative(root).generic_string();
            if (relative.find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(path, std::ios::binary);
            std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            auto literals = string_literals(text);
            found.insert(found.end(), literals.begin(), literals.end());
        }
    }
    return found;
}

std::optional<PixelSize> png_size(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature.begin(), signature.end(), header.begin()) ||
        std::string_view(reinterpret_cast<char const*>(header.data()) + 12, 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](size_t at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    return PixelSize{be32(16), be32(20)};
}

std::string scaled_image(std::string const& asset, int scale) {
    if (scale == 1)
        return asset;
    auto dot = asset.rfind('.');
    return asset.substr(0, dot) + "@" + std::to_string(scale) + "x" + asset.substr(dot);
}

} // namespace asset_scan
