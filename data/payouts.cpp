#include "data/payouts.h"

#include "data/endpoints.h"
#include "data/game_feed.h"
#include "data/json_fields.h"
#include "data/text_helpers.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/storage/json_store.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace data {

namespace {

constexpr auto caches = platform::Directory::caches;
// More rows would cost a long frame to list; real payouts have a few dozen.
constexpr std::size_t max_payouts = 300;

bool names_a_draw(std::string const& gameId, std::string const& date) {
    return is_game_id(gameId) && is_draw_date(date);
}

// Every drawn row stores its draw's payouts, so a long scroll would fill the disk without a bound.
constexpr std::size_t max_payouts_files = 300;

bool is_payouts_file(std::string_view name) {
    constexpr std::string_view suffix = ".rss";
    constexpr std::size_t date_size = 10;
    if (!name.ends_with(suffix) || name.size() < suffix.size() + date_size + 2)
        return false;
    name.remove_suffix(suffix.size());
    auto dash = name.size() - date_size - 1;
    return name[dash] == '-' && is_draw_date(name.substr(dash + 1)) && is_game_id(name.substr(0, dash));
}

// Removes the least recently written payouts files beyond the bound, never the one just stored nor one a
// download is writing (file times have whole seconds, so the just stored may tie with older ones).
void trim_payouts_files(std::string const& stored) {
    auto& engine = platform::Engine::get();
    std::vector<platform::DirectoryEntry> files;
    for (auto& entry : engine.files().list(caches))
        if (!entry.is_directory && is_payouts_file(entry.name))
            files.push_back(std::move(entry));
    if (files.size() <= max_payouts_files)
        return;
    std::set<std::string> kept{stored};
    for (auto const& transfer : engine.http().transfers())
        if (transfer.status == platform::TransferRecord::Status::pending)
            kept.insert(transfer.file);
    std::sort(files.begin(), files.end(), [](auto const& a, auto const& b) {
        return std::tie(a.modification_time, a.name) < std::tie(b.modification_time, b.name);
    });
    auto excess = files.size() - max_payouts_files;
    for (auto const& file : files) {
        if (excess == 0)
            break;
        if (!kept.contains(file.name) && engine.files().remove(file.name, caches))
            --excess;
    }
}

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
                      std::function<void(platform::TransferOutcome)> on_complete = {}) {
    platform::Engine::get().http().download(
        payouts_url(gameId, date), payouts_file(gameId, date), caches, platform::Document::payouts,
        [stored = payouts_file(gameId, date),
         on_complete = std::move(on_complete)](platform::TransferOutcome outcome) {
            if (outcome == platform::TransferOutcome::ok)
                trim_payouts_files(stored);
            if (on_complete)
                on_complete(outcome);
        });
}

} // namespace

PayoutList parse_payouts(nlohmann::json const& document) {
    PayoutList list;
    if (!document.is_array())
        return list;
    for (auto const& record : document) {
        if (list.size() == max_payouts)
            break;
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
    if (!names_a_draw(gameId, date))
        return {};
    auto text = platform::Engine::get().files().read(payouts_file(gameId, date), caches);
    if (!text)
        return {};
    auto document = platform::parse_json(*text);
    return document ? parse_payouts(*document) : PayoutList{};
}

PayoutList open_payouts(std::string const& gameId, std::string const& date) {
    // A draw without a file name of its own has no payouts to fetch.
    if (!names_a_draw(gameId, date))
        return {};
    if (platform::Engine::get().files().exists(payouts_file(gameId, date), caches))
        return read_payouts(gameId, date);
    // A 404 means the server has no payouts for the draw: the not-available row says so, no alert. Nor
    // is there one over the overlay while it is up: its not-available row says so already.
    download_payouts(gameId, date, [](platform::TransferOutcome outcome) {
        if (outcome == platform::TransferOutcome::failed &&
            platform::Engine::get().scenes().overlay_name() != "payouts")
            show_feed_unavailable_alert();
    });
    return {};
}

void prefetch_payouts(std::string const& gameId, std::string const& date) {
    if (!names_a_draw(gameId, date))
        return;
    download_payouts(gameId, date);
}

std::string payout_text(PayoutValue const& value) {
    if (auto const* text = std::get_if<std::string>(&value))
        return *text;
    return number_text(std::get<double>(value));
}

std::string winners_text(PayoutValue const& winners) {
    std::string digits;
    if (auto const* text = std::get_if<std::string>(&winners)) {
        bool all_digits =
            !text->empty() && text->size() < 16 &&
            std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!all_digits)
            return *text;
        digits = *text;
    } else {
        double count = std::get<double>(winners);
        if (!(count >= 0 && count < 1e15) || count != std::floor(count))
            return number_text(count);
        digits = number_text(count);
    }
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string prize_text(PayoutValue const& prize, CashValue cash_value) {
    auto const* text = std::get_if<std::string>(&prize);
    if (!text)
        return formatMoney(std::get<double>(prize));
    if (tonumber(*text))
        return formatMoney(*text);
    constexpr std::string_view label = "Jackpot:";
    auto at = text->find(label);
    // A text naming a jackpot without the label is some other wording: shown as it stands.
    if (text->find('/') == std::string::npos || at == std::string::npos)
        return *text;
    // The member between a label and the next "/" or the end.
    auto after = [&](std::size_t start) {
        auto end = text->find('/', start);
        return std::string_view(*text).substr(start, end == std::string::npos ? end : end - start);
    };
    auto jackpot = after(at + label.size());
    auto shown = formatMoney(jackpot);
    constexpr std::string_view cash_label = "Cash:";
    // The cash value joins only a jackpot that is an amount, and only when it is one itself.
    if (auto cash_at = text->find(cash_label);
        cash_value == CashValue::shown && cash_at != std::string::npos && tonumber(jackpot)) {
        auto cash = after(cash_at + cash_label.size());
        if (tonumber(cash))
            shown += ", cash " + formatMoney(cash);
    }
    return shown;
}

} // namespace data
