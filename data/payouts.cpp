#include "data/payouts.h"

#include "data/endpoints.h"
#include "data/game_feed.h"
#include "data/json_fields.h"
#include "data/text_helpers.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/json_store.h"

#include <cstdio>

namespace data {

namespace {

constexpr auto caches = platform::Directory::caches;

std::optional<PayoutValue> value_member(nlohmann::json const& record, char const* key) {
    auto const* value = member(record, key);
    if (value && value->is_string())
        return value->get<std::string>();
    if (value && value->is_number())
        return value->get<double>();
    return std::nullopt;
}

// Every payouts body is fetched here: one that is no JSON document never replaces the cached file.
void download_payouts(std::string const& gameId, std::string const& date,
                      std::function<void(bool ok)> on_complete = {}) {
    platform::Engine::get().http().download(payouts_url(gameId, date), payouts_file(gameId, date), caches,
                                            std::move(on_complete), platform::BodyCheck::json);
}

} // namespace

PayoutList parse_payouts(nlohmann::json const& document) {
    PayoutList list;
    if (!document.is_array())
        return list;
    for (auto const& record : document) {
        if (!record.is_object())
            continue;
        auto const* category = member(record, "category");
        list.push_back({value_member(record, "match"), value_member(record, "prize"),
                        value_member(record, "num_winners"), value_member(record, "odds"),
                        category && !category->is_null()});
    }
    return list;
}

PayoutList read_payouts(std::string const& gameId, std::string const& date) {
    auto text = platform::Engine::get().files().read(payouts_file(gameId, date), caches);
    if (!text)
        return {};
    auto document = platform::parse_json(*text);
    return document ? parse_payouts(*document) : PayoutList{};
}

PayoutList open_payouts(std::string const& gameId, std::string const& date) {
    if (platform::Engine::get().files().exists(payouts_file(gameId, date), caches))
        return read_payouts(gameId, date);
    download_payouts(gameId, date, [](bool ok) {
        if (!ok)
            show_feed_unavailable_alert();
    });
    return {};
}

void prefetch_payouts(std::string const& gameId, std::string const& date) {
    download_payouts(gameId, date);
}

std::string payout_text(PayoutValue const& value) {
    if (auto const* text = std::get_if<std::string>(&value))
        return *text;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", std::get<double>(value));
    return buffer;
}

std::string prize_text(PayoutValue const& prize) {
    auto const* text = std::get_if<std::string>(&prize);
    if (!text)
        return formatMoney(std::get<double>(prize));
    if (auto amount = tonumber(*text))
        return formatMoney(amount);
    constexpr std::string_view label = "Jackpot:";
    auto at = text->find(label);
    // A text naming a jackpot without the label is some other wording: shown as it stands.
    if (text->find('/') == std::string::npos || at == std::string::npos)
        return *text;
    auto start = at + label.size();
    auto end = text->find('/', start);
    return formatMoney(tonumber(std::string_view(*text).substr(start, end - start)));
}

} // namespace data
