#include "data/alerts.h"

#include "platform/engine/engine.h"
#include "platform/storage/json_store.h"

#include <cmath>

namespace data {

namespace {

constexpr auto documents = platform::Directory::documents;

bool flag(nlohmann::json const& game, char const* key) {
    auto found = game.find(key);
    return found != game.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

GameAlerts alerts_of(Alerts const& alerts, std::string const& gameId) {
    GameAlerts chosen;
    if (!alerts.record.is_object())
        return chosen;
    auto game = alerts.record.find(gameId);
    if (game == alerts.record.end() || !game->is_object())
        return chosen;
    chosen.newResults = flag(*game, "newResults");
    chosen.numbersWon = flag(*game, "numbersWon");
    if (auto line = game->find("jackpotOver"); line != game->end() && line->is_number()) {
        double amount = line->get<double>();
        if (std::isfinite(amount) && amount > 0)
            chosen.jackpotOver = amount;
    }
    return chosen;
}

void set_alerts(Alerts& alerts, std::string const& gameId, GameAlerts const& chosen) {
    if (!alerts.record.is_object())
        alerts.record = nlohmann::json::object();
    auto& game = alerts.record[gameId];
    if (!game.is_object())
        game = nlohmann::json::object();
    game["newResults"] = chosen.newResults;
    game["numbersWon"] = chosen.numbersWon;
    if (chosen.jackpotOver)
        game["jackpotOver"] = *chosen.jackpotOver;
    else
        game.erase("jackpotOver");
}

Alerts read_alerts() {
    auto& engine = platform::Engine::get();
    Alerts alerts;
    auto size = engine.files().size(alerts_file, documents);
    if (!size)
        return alerts;
    auto record = *size > max_alerts_bytes ? std::nullopt : engine.store().load(alerts_file);
    if (record && record->is_object())
        alerts.record = std::move(*record);
    else
        alerts.unreadable = true;
    return alerts;
}

Alerts load_alerts() {
    auto alerts = read_alerts();
    if (!alerts.unreadable)
        return alerts;
    auto const& files = platform::Engine::get().files();
    auto text = files.read(alerts_file, documents);
    if (text && files.write_atomically(alerts_aside_file, documents, *text))
        files.remove(alerts_file, documents);
    return alerts;
}

bool save_alerts(Alerts const& alerts) {
    return platform::Engine::get().store().save(alerts.record, alerts_file);
}

} // namespace data
