#include "data/catalogue.h"

#include "data/endpoints.h"
#include "data/json_fields.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/json_store.h"

namespace data {

namespace {

Game parse_game(nlohmann::json const& element) {
    Game game;
    nlohmann::json const* attributes = member(element, "@attributes");
    if (attributes) {
        game.game_id = text_member(*attributes, "game_id").value_or("");
        game.game_name = text_member(*attributes, "game_name").value_or("");
    }
    game.lastdraw_date = text_member(element, "lastdraw_date").value_or("");
    game.lastdraw_numbers = text_member(element, "lastdraw_numbers").value_or("");
    game.nextdraw_date = text_member(element, "nextdraw_date").value_or("");
    game.jackpot = text_member(element, "jackpot");
    game.extraName = text_member(element, "extraName");
    game.extraNumbers = text_member(element, "extraNumbers");
    return game;
}

StateEntry parse_entry(nlohmann::json const& element) {
    StateEntry entry;
    if (nlohmann::json const* attributes = member(element, "@attributes")) {
        entry.stateprov_name = text_member(*attributes, "stateprov_name").value_or("");
        entry.stateprov_id = scalar_member(*attributes, "stateprov_id");
    }
    nlohmann::json const* games = member(element, "game");
    if (games && games->is_array()) {
        for (auto const& game : *games)
            entry.game.push_back(parse_game(game));
    }
    return entry;
}

} // namespace

StateCatalogue parse_catalogue(nlohmann::json const& document) {
    StateCatalogue catalogue;
    if (!document.is_array())
        return catalogue;
    for (auto const& element : document)
        catalogue.push_back(parse_entry(element));
    return catalogue;
}

StateCatalogue read_catalogue(platform::Directory directory, std::string const& file_name) {
    auto text = platform::Engine::get().files().read(file_name, directory);
    if (!text)
        return {};
    auto document = platform::parse_json(*text);
    return document ? parse_catalogue(*document) : StateCatalogue{};
}

StateEntry const* entry_at(StateCatalogue const& catalogue, long long stateNum) {
    if (stateNum < 1 || stateNum > static_cast<long long>(catalogue.size()))
        return nullptr;
    return &catalogue[static_cast<std::size_t>(stateNum - 1)];
}

void refresh_catalogue(std::function<void(bool ok)> on_complete) {
    platform::Engine::get().http().download(
        catalogue_url(), catalogue_file, platform::Directory::caches, platform::Document::catalogue,
        [on_complete = std::move(on_complete)](platform::TransferOutcome outcome) {
            if (on_complete)
                on_complete(outcome == platform::TransferOutcome::ok);
        });
}

} // namespace data
