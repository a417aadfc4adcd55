#include "platform/engine/alert_link.h"

#include <emscripten/emscripten.h>

#include <string>

namespace platform {

namespace {

std::function<void(std::string const&)>& link_handler() {
    static std::function<void(std::string const&)> handler;
    return handler;
}

} // namespace

} // namespace platform

// The page (web/alerts_page.mjs) calls window.tarnwick.openAlertGame(id) for a tapped notification.
EM_JS(void, tarnwick_listen_for_alert_links, (), {
    if (!window.tarnwick)
        return;
    window.tarnwick.openAlertGame = function(id) {
        window.tarnwick.alertGame = String(id);
        Module._tarnwick_open_alert();
    };
    document.dispatchEvent(new Event("tarnwick-alert-links"));
});

// The id is read back a character at a time: a game id is a few letters and digits.
EM_JS(int, tarnwick_alert_game_char, (int at), {
    var id = (window.tarnwick && window.tarnwick.alertGame) || "";
    return at < id.length ? id.charCodeAt(at) : 0;
});

namespace platform {

void on_alert_link(std::function<void(std::string const&)> handler) {
    link_handler() = std::move(handler);
    tarnwick_listen_for_alert_links();
}

} // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarnwick_open_alert() {
    constexpr int longest = 32;
    std::string gameId;
    for (int i = 0; i < longest; ++i) {
        int code = tarnwick_alert_game_char(i);
        if (code <= 0 || code > 127)
            break;
        gameId += char(code);
    }
    if (auto const& handler = platform::link_handler(); handler && !gameId.empty())
        handler(gameId);
}
}
