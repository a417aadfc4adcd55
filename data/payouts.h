#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace data {

// A payout member as the server gives it: a text or a number.
using PayoutValue = std::variant<std::string, double>;

// One record of a draw's payouts document. Members of any other type read as absent.
struct Payout {
    std::optional<PayoutValue> match = std::nullopt;
    std::optional<PayoutValue> prize = std::nullopt;
    std::optional<PayoutValue> num_winners = std::nullopt;
    std::optional<PayoutValue> odds = std::nullopt;
    // A section row; the member's value is never shown.
    bool category = false;
};

using PayoutList = std::vector<Payout>;

// The records of a payouts document in order; elements that are no objects are skipped, and anything but
// an array reads as an empty list.
PayoutList parse_payouts(nlohmann::json const& document);
// The cached payouts file of a draw; empty when missing or undecodable.
PayoutList read_payouts(std::string const& gameId, std::string const& date);

// The draw's cached payouts when its file exists. Otherwise a download of the file starts and the list
// is empty for now: the download only stores the file, and raises the alert when it fails once the
// payouts overlay has gone (while it is up, its not-available row says as much); an answer that the draw
// has no payouts (404) is no failure.
PayoutList open_payouts(std::string const& gameId, std::string const& date);

// Downloads a draw's payouts file ahead of need, replacing any copy; nobody waits for it.
void prefetch_payouts(std::string const& gameId, std::string const& date);

// The shown text of a value: a text as it stands, a number in its shortest form ("3", "2.5").
std::string payout_text(PayoutValue const& value);

// The prize as shown: an amount (a number, or a text that is one) through formatMoney; the jackpot of a
// "Jackpot: N/Cash: M" text, with its cash value where asked ("$109 Million, cash $52.3 Million"); any
// other text as it stands.
enum class CashValue { left_out, shown };
std::string prize_text(PayoutValue const& prize, CashValue cash = CashValue::left_out);

// A number of winners as shown: a whole count, as a number or a text of digits, with thousands apart
// ("119,264"); anything else as payout_text shows it.
std::string winners_text(PayoutValue const& winners);

} // namespace data
