#include "data/number_statistics.h"

#include <algorithm>
#include <charconv>

namespace data {

namespace {

std::optional<int> number_in(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data())
        return std::nullopt;
    return value;
}

DrumTallies empty_drum(int min, int max) {
    DrumTallies drum;
    for (int number = min; number <= max; ++number)
        drum.numbers.push_back({number, 0, std::nullopt});
    return drum;
}

void count(DrumTallies& drum, int min, int number, std::size_t draws_ago) {
    if (number < min || number - min >= int(drum.numbers.size()))
        return;
    auto& tally = drum.numbers[std::size_t(number - min)];
    ++tally.drawn;
    if (!tally.draws_ago)
        tally.draws_ago = draws_ago;
}

void mark_ends(DrumTallies& drum) {
    if (drum.numbers.empty())
        return;
    auto [least, most] = std::minmax_element(drum.numbers.begin(), drum.numbers.end(),
                                             [](auto const& a, auto const& b) { return a.drawn < b.drawn; });
    drum.least = least->drawn;
    drum.most = most->drawn;
}

} // namespace

std::string NumberTally::text() const {
    std::string said = std::to_string(number) + ": drawn " +
                       (drawn == 1 ? std::string("once") : std::to_string(drawn) + " times");
    if (!draws_ago)
        return said;
    if (*draws_ago == 0)
        return said + ", last in the latest draw";
    return said + ", last " + std::to_string(*draws_ago) + (*draws_ago == 1 ? " draw ago" : " draws ago");
}

std::optional<DrawnNumbers> drawn_by_era(RulesEra const& era, DrawRecord const& draw) {
    auto drawn = drawn_numbers(draw);
    if (!drawn || drawn->main.size() != std::size_t(era.main.count))
        return std::nullopt;
    // The bonus is the part the rules name, wherever it stands.
    drawn->bonus.reset();
    if (era.bonus)
        for (auto const& extra : draw.extras)
            if (extra.label.find(era.bonus->name) != std::string::npos || extra.label == "Bonus") {
                drawn->bonus = number_in(extra.value);
                break;
            }
    return drawn;
}

NumberStatistics number_statistics(RulesEra const& era, std::vector<DrawnNumbers> const& draws) {
    NumberStatistics statistics;
    statistics.draws = draws.size();
    statistics.main = empty_drum(era.main.min, era.main.max);
    // A bonus drawn from the main drum is one of the main numbers' drum: it gets no chart of its own.
    bool own_bonus = era.bonus && !era.bonus->same_drum;
    if (own_bonus)
        statistics.bonus = empty_drum(era.bonus->min, era.bonus->max);
    for (std::size_t ago = 0; ago < draws.size(); ++ago) {
        for (int number : draws[ago].main)
            count(statistics.main, era.main.min, number, ago);
        if (own_bonus && draws[ago].bonus)
            count(*statistics.bonus, era.bonus->min, *draws[ago].bonus, ago);
    }
    mark_ends(statistics.main);
    if (statistics.bonus)
        mark_ends(*statistics.bonus);
    return statistics;
}

std::pair<std::size_t, std::size_t> window_range(std::vector<std::string> const& dates,
                                                 std::string const& era_from,
                                                 StatisticsWindow const& window) {
    // Dates are newest first: those of the era come before the first that is older than it.
    auto era_end = std::size_t(
        std::find_if(dates.begin(), dates.end(), [&](std::string const& date) { return date < era_from; }) -
        dates.begin());
    switch (window.kind) {
    case StatisticsWindow::Kind::latest:
        return {0, std::min(window.count, era_end)};
    case StatisticsWindow::Kind::era:
        return {0, era_end};
    case StatisticsWindow::Kind::year: {
        auto in_year = [&](std::string const& date) {
            return date.compare(0, 4, std::to_string(window.year)) == 0;
        };
        auto first =
            std::size_t(std::find_if(dates.begin(), dates.begin() + long(era_end), in_year) - dates.begin());
        auto last = first;
        while (last < era_end && in_year(dates[last]))
            ++last;
        return {first, last};
    }
    }
    return {0, 0};
}

} // namespace data
