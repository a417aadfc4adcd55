#include "platform/engine/alert_permission.h"

#include <emscripten/emscripten.h>

#include <map>

namespace platform {

namespace {

std::map<int, std::function<void(AlertPermission)>>& waiting() {
    static std::map<int, std::function<void(AlertPermission)>> answers;
    return answers;
}

} // namespace

} // namespace platform

// The page's window.tarnwick.requestAlerts (web/alerts_page.mjs) answers with a promise of a word; a page
// without it has no alerts to offer. No arrow functions here: the preprocessor would split their "=>".
EM_JS(void, tarnwick_ask_alert_permission, (int id), {
    var words = [ "granted", "while_running", "no_background", "denied", "unsupported" ];
    function answer(word) {
        Module._tarnwick_alert_permission(id, words.indexOf(word));
    }
    var ask = window.tarnwick && window.tarnwick.requestAlerts;
    if (!ask) {
        setTimeout(
            function() { answer("unsupported"); }, 0);
        return;
    }
    Promise.resolve().then(ask).then(
        answer, function() { answer("unsupported"); });
});

namespace platform {

void request_alert_permission(std::function<void(AlertPermission)> on_answer) {
    static int next_id = 1;
    int id = next_id++;
    waiting()[id] = std::move(on_answer);
    tarnwick_ask_alert_permission(id);
}

} // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarnwick_alert_permission(int id, int answer) {
    auto& answers = platform::waiting();
    auto found = answers.find(id);
    if (found == answers.end())
        return;
    auto on_answer = std::move(found->second);
    answers.erase(found);
    if (answer < 0 || answer > int(platform::AlertPermission::unsupported))
        answer = int(platform::AlertPermission::unsupported);
    if (on_answer)
        on_answer(platform::AlertPermission(answer));
}
}
