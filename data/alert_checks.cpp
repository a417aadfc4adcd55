#include "data/alert_checks.h"

#include "data/draw_record.h"
#include "data/endpoints.h"
#include "data/text_helpers.h"
#include "data/ticket_match.h"

#include <algorithm>
#include <cmath>

namespace data {

namespace {

std::string joined(std::vector<std::string> const& items, std::string const& between) {
    std::string text;
    for (auto const& item : items)
        text += (text.empty() ? "" : between) + item;
    return text;
}

// "Matched 3 + Powerball: $100" becomes "matched 3 + Powerball: $100"; "Jackpot! ..." reads as a win.
std::string won_wording(TicketMatch const& match, std::string const& bonus_name) {
    if (match.jackpot)
        return "won the jackpot";
    auto text = match.text(bonus_name);
    if (!text.empty() && text[0] == 'M')
        text[0] = 'm';
    return text;
}

bool won(TicketMatch const& match) {
    return match.won || (match.record && !match.prize.empty());
}

std::optional<std::string> won_text(AlertCheck const& check, Draw const& draw) {
    auto record = read_draw(draw, check.gameId);
    GameTickets tickets;
    if (check.rules && check.rules->era_on(draw.date))
        tickets = game_tickets(check.lines, *check.rules, draw.date);
    else
        tickets = game_tickets(check.lines, record);
    for (auto const& each : check.feed)
        tickets.draw_dates.push_back(each.date);
    auto payouts = check.payouts.find(draw.date);
    auto best = best_match(tickets, record, payouts == check.payouts.end() ? PayoutList{} : payouts->second,
                           draw.date);
    if (!best || !won(*best))
        return std::nullopt;
    return "Your " + check.gameName + " line " + won_wording(*best, tickets.rule.bonus_name);
}

} // namespace

std::vector<Draw> unseen_draws(GameFeed const& feed, std::optional<SeenMark> const& seen) {
    std::vector<Draw> draws;
    if (!seen)
        return draws;
    for (auto const& draw : feed)
        if (is_draw_date(draw.date) && draw.date > seen->date)
            draws.push_back(draw);
    return draws;
}

std::optional<double> current_jackpot(GameFeed const& feed) {
    if (feed.empty() || !feed.front().nextJackpot)
        return std::nullopt;
    auto amount = tonumber(*feed.front().nextJackpot);
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return std::nullopt;
    return amount;
}

std::string results_text(std::string const& gameName, Draw const& draw, std::string const& gameId) {
    auto record = read_draw(draw, gameId);
    auto items = record.layout == DrawLayout::lines ? joined(record.lines, ", ") : joined(record.items, " ");
    if (items.empty())
        return {};
    if (record.bonus && record.layout != DrawLayout::lines)
        items += " + " + *record.bonus;
    return gameName + ": " + items;
}

AlertCheckResult check_alerts(AlertCheck const& check) {
    AlertCheckResult result;
    auto newest = std::find_if(check.feed.begin(), check.feed.end(),
                               [](Draw const& draw) { return is_draw_date(draw.date); });
    if (newest == check.feed.end())
        return result;
    auto jackpot = current_jackpot(check.feed);
    result.seen = SeenMark{std::max(newest->date, check.seen ? check.seen->date : std::string{}), jackpot};
    if (!check.seen)
        return result;

    auto unseen = unseen_draws(check.feed, check.seen);
    if (check.wanted.newResults && !unseen.empty()) {
        auto text = results_text(check.gameName, unseen.front(), check.gameId);
        if (!text.empty())
            result.alerts.push_back({check.gameId, check.gameName, text});
    }
    // Once as it reaches the line: a jackpot that stays above it is no news at the next check.
    auto const& line = check.wanted.jackpotOver;
    if (line && jackpot && *jackpot >= *line && (!check.seen->jackpot || *check.seen->jackpot < *line))
        result.alerts.push_back(
            {check.gameId, check.gameName, check.gameName + " jackpot: " + formatMoney(jackpot)});
    if (check.wanted.numbersWon && !check.lines.empty())
        for (auto const& draw : unseen)
            if (auto text = won_text(check, draw))
                result.alerts.push_back({check.gameId, check.gameName, *text});
    return result;
}

std::optional<SeenMark> seen_mark(nlohmann::json const& record, std::string const& gameId) {
    if (!record.is_object())
        return std::nullopt;
    auto game = record.find(gameId);
    if (game == record.end() || !game->is_object())
        return std::nullopt;
    auto date = game->find("date");
    if (date == game->end() || !date->is_string() || !is_draw_date(date->get_ref<std::string const&>()))
        return std::nullopt;
    SeenMark mark{date->get<std::string>(), std::nullopt};
    if (auto jackpot = game->find("jackpot"); jackpot != game->end() && jackpot->is_number()) {
        double amount = jackpot->get<double>();
        if (std::isfinite(amount))
            mark.jackpot = amount;
    }
    return mark;
}

void set_seen_mark(nlohmann::json& record, std::string const& gameId, SeenMark const& mark) {
    if (!record.is_object())
        record = nlohmann::json::object();
    nlohmann::json entry = {{"date", mark.date}};
    if (mark.jackpot)
        entry["jackpot"] = *mark.jackpot;
    record[gameId] = std::move(entry);
}

} // namespace data
