#include "data/game_feed.h"

#include "data/endpoints.h"
#include "data/json_fields.h"
#include "platform/dialogs.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/json_store.h"

namespace data {

namespace {
constexpr auto caches = platform::Directory::caches;
}

GameFeed parse_game_feed(nlohmann::json const& document) {
    GameFeed feed;
    if (!document.is_array())
        return feed;
    for (auto const& record : document) {
        feed.push_back({text_member(record, "date").value_or(""),
                        text_member(record, "lastDrawNumbers").value_or(""),
                        text_member(record, "nextJackpot")});
    }
    return feed;
}

GameFeed read_game_feed(std::string const& gameId) {
    auto text = platform::Engine::get().files().read(feed_file(gameId), caches);
    if (!text)
        return {};
    auto document = platform::parse_json(*text);
    return document ? parse_game_feed(*document) : GameFeed{};
}

void prefetch_feed(std::string const& gameId) {
    platform::Engine::get().http().download(feed_url(gameId), feed_file(gameId), caches, {},
                                            platform::BodyCheck::json);
}

void open_game_feed(std::string const& gameId, std::function<void(GameFeed)> on_open) {
    if (platform::Engine::get().files().exists(feed_file(gameId), caches)) {
        if (on_open)
            on_open(read_game_feed(gameId));
        return;
    }
    platform::Engine::get().http().download(
        feed_url(gameId), feed_file(gameId), caches,
        [gameId, on_open = std::move(on_open)](bool ok) {
            if (!ok)
                show_feed_unavailable_alert();
            else if (on_open)
                on_open(read_game_feed(gameId));
        },
        platform::BodyCheck::json);
}

void refresh_game_feed(std::string const& gameId, std::function<void(GameFeed)> on_open,
                       std::function<void()> on_refreshed) {
    platform::Engine::get().http().download(
        feed_url(gameId), feed_file(gameId), caches,
        [gameId, on_open = std::move(on_open), on_refreshed = std::move(on_refreshed)](bool) mutable {
            open_game_feed(gameId, std::move(on_open));
            if (on_refreshed)
                on_refreshed();
        },
        platform::BodyCheck::json);
}

void show_feed_unavailable_alert() {
    platform::Engine::get().dialogs().show_alert("Tarnwick", "Feed temporarily unavaialble.", {"OK"});
}

} // namespace data
