#include "data/ticket_match.h"

#include <algorithm>
#include <charconv>

namespace data {

namespace {

bool is_count(std::string_view text, std::size_t count) {
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size() && value == count;
}

bool is_whole_number(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of distinct orders of the digits.
std::size_t orders(std::vector<int> digits) {
    std::sort(digits.begin(), digits.end());
    std::size_t result = 1;
    for (std::size_t i = 2; i <= digits.size(); ++i)
        result *= i;
    for (std::size_t i = 0; i < digits.size();) {
        std::size_t j = i;
        while (j < digits.size() && digits[j] == digits[i])
            ++j;
        for (std::size_t k = 2; k <= j - i; ++k)
            result /= k;
        i = j;
    }
    return result;
}

std::optional<std::size_t> naming_record(PayoutList const& payouts, TicketMatch const& result,
                                         std::string const& bonus_name) {
    for (std::size_t i = 0; i < payouts.size(); ++i) {
        auto const& record = payouts[i];
        if (!record.category && record.match && names_result(payout_text(*record.match), result, bonus_name))
            return i;
    }
    return std::nullopt;
}

void take_record(TicketMatch& result, PayoutList const& payouts, std::optional<std::size_t> record) {
    result.record = record;
    if (record && payouts[*record].prize)
        result.prize = prize_text(*payouts[*record].prize);
}

TicketMatch match_digits(TicketLine const& line, std::vector<int> const& drawn, PayoutList const& payouts) {
    auto const& mine = line.numbers;
    std::size_t n = drawn.size();
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    struct Play {
        std::string name;
        bool holds;
        std::vector<std::size_t> items;
    };
    std::vector<std::size_t> all(n), front{0, 1}, back{n - 2, n - 1};
    for (std::size_t i = 0; i < n; ++i)
        all[i] = i;
    bool same_length = mine.size() == n && n >= 2;
    std::vector<Play> plays = {
        {"Straight", same_length && mine == drawn, all},
        {"Box (" + std::to_string(orders(drawn)) + "-Way)", same_length && sorted(mine) == sorted(drawn),
         all},
        {"Front Pair", same_length && mine[0] == drawn[0] && mine[1] == drawn[1], front},
        {"Back Pair", same_length && mine[n - 2] == drawn[n - 2] && mine[n - 1] == drawn[n - 1], back},
    };
    TicketMatch best;
    for (auto const& play : plays) {
        if (!play.holds)
            continue;
        TicketMatch result;
        result.play = play.name;
        result.main = play.items.size();
        result.matched_items = play.items;
        auto record = naming_record(payouts, result, {});
        if (record) {
            take_record(result, payouts, record);
            return result;
        }
        if (best.play.empty())
            best = result;
    }
    return best;
}

TicketMatch match_numbers(TicketLine const& line, DrawnNumbers const& drawn, PayoutList const& payouts,
                          std::string const& bonus_name) {
    TicketMatch result;
    for (std::size_t i = 0; i < drawn.main.size(); ++i)
        if (std::find(line.numbers.begin(), line.numbers.end(), drawn.main[i]) != line.numbers.end())
            result.matched_items.push_back(i);
    result.main = result.matched_items.size();
    result.bonus = line.bonus && drawn.bonus && *line.bonus == *drawn.bonus;
    result.matched_bonus = result.bonus;
    take_record(result, payouts, naming_record(payouts, result, bonus_name));
    return result;
}

} // namespace

std::string TicketMatch::text(std::string const& bonus_name) const {
    std::string shown;
    if (!play.empty())
        shown = "Matched " + play;
    else if (main > 0 && bonus)
        shown = "Matched " + std::to_string(main) + " + " + bonus_name;
    else if (bonus)
        shown = "Matched " + bonus_name;
    else if (main > 0)
        shown = "Matched " + std::to_string(main);
    else
        return "No match";
    return record && !prize.empty() ? shown + ": " + prize : shown;
}

bool names_result(std::string const& match, TicketMatch const& result, std::string const& bonus_name) {
    if (!result.play.empty())
        return match == result.play;
    std::string_view text = match;
    if (!result.bonus) {
        auto of = text.find(" of ");
        if (of == std::string_view::npos)
            return is_count(text, result.main);
        return is_count(text.substr(0, of), result.main) && is_whole_number(text.substr(of + 4));
    }
    auto plus = text.find(" + ");
    if (plus != std::string_view::npos)
        return is_count(text.substr(0, plus), result.main) && plus + 3 < text.size();
    return result.main == 0 && !bonus_name.empty() && text == bonus_name;
}

TicketMatch match_line(TicketRule const& rule, TicketLine const& line, DrawnNumbers const& drawn,
                       PayoutList const& payouts) {
    if (rule.kind == TicketKind::digits)
        return drawn.main.size() == rule.count ? match_digits(line, drawn.main, payouts) : TicketMatch{};
    if (rule.kind == TicketKind::numbers)
        return match_numbers(line, drawn, payouts, rule.bonus_name);
    return {};
}

bool better_match(TicketMatch const& a, TicketMatch const& b) {
    if (a.record.has_value() != b.record.has_value())
        return a.record.has_value();
    if (a.record && *a.record != *b.record)
        return *a.record < *b.record;
    if (!a.play.empty() != !b.play.empty())
        return !a.play.empty();
    if (a.main != b.main)
        return a.main > b.main;
    return a.bonus && !b.bonus;
}

GameTickets game_tickets(std::vector<std::optional<TicketLine>> const& saved, DrawRecord const& latest) {
    GameTickets tickets{ticket_rule(latest), {}};
    for (auto const& line : saved)
        if (line && !line_problem(tickets.rule, *line))
            tickets.lines.push_back(*line);
    return tickets;
}

std::optional<TicketMatch> best_match(GameTickets const& tickets, DrawRecord const& draw,
                                      PayoutList const& payouts) {
    auto drawn = drawn_numbers(draw);
    if (tickets.lines.empty() || !drawn)
        return std::nullopt;
    std::optional<TicketMatch> best;
    for (auto const& line : tickets.lines) {
        auto result = match_line(tickets.rule, line, *drawn, payouts);
        if (!best || better_match(result, *best))
            best = std::move(result);
    }
    return best;
}

} // namespace data
