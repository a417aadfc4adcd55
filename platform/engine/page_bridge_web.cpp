// What the page's script calls in the app (web/page.js): the dump for tests, the browser's Back, a row
// brought into view, and the files it wrote into the package after the start (web/whole_fonts.js).
#include "platform/draw/renderer.h"
#include "platform/engine/engine.h"

#include <emscripten/emscripten.h>

#include <string>

extern "C" {

// The automation dump as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE char const* tarnwick_dump() {
    static std::string text;
    if (!platform::Engine::exists())
        return "null";
    text = platform::Engine::get().dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

// The accessible layer's focus on a row out of view: the list under the content point (x, y) scrolls it in.
EMSCRIPTEN_KEEPALIVE int tarnwick_show_row(float x, float y, int index) {
    if (!platform::Engine::exists())
        return 0;
    return platform::Engine::get().show_list_row({x, y}, index) ? 1 : 0;
}

// The page's new height in content units, after the phone turned.
EMSCRIPTEN_KEEPALIVE void tarnwick_resize(double content_height) {
    if (platform::Engine::exists())
        platform::Engine::get().set_content_height(float(content_height));
}

// The browser's Back as the app's back key; whether the app took it (else the page leaves the site).
EMSCRIPTEN_KEEPALIVE int tarnwick_back() {
    if (!platform::Engine::exists())
        return 0;
    auto& engine = platform::Engine::get();
    bool down = engine.inject_key({"back", platform::KeyPhase::down});
    bool up = engine.inject_key({"back", platform::KeyPhase::up});
    return down || up ? 1 : 0;
}

// The page wrote files into the package: texts and images are drawn again from them.
EMSCRIPTEN_KEEPALIVE void tarnwick_package_changed() {
    if (platform::Engine::exists())
        platform::Engine::get().renderer().package_changed();
}
}
