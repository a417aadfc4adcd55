#include "server/sample_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace server::sample {

std::string two_digits(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

std::string joined(Items const& items, char separator) {
    std::string text;
    for (auto const& item : items) {
        if (!text.empty())
            text += separator;
        text += item;
    }
    return text;
}

Items split(std::string const& text, char separator) {
    Items pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string with_commas(long long number) {
    std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string iso_date(std::chrono::sys_days day) {
    std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

std::string us_date(std::chrono::sys_days day) {
    std::chrono::year_month_day date(day);
    return std::to_string(unsigned(date.month())) + "/" + std::to_string(unsigned(date.day())) + "/" +
           std::to_string(int(date.year()));
}

std::string odds_text(double odds) {
    if (odds < 10 && std::abs(odds - std::round(odds)) >= 0.05) {
        char text[32];
        std::snprintf(text, sizeof text, "1 in %.1f", odds);
        return text;
    }
    return "1 in " + with_commas(std::llround(odds));
}

double choose(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

double match_odds(int pool, int drawn, int picked, int k) {
    return choose(pool, drawn) / (choose(picked, k) * choose(pool - picked, drawn - k));
}

long long rounded(double amount, long long step) {
    return std::max(step, std::llround(amount / step) * step);
}

} // namespace server::sample
