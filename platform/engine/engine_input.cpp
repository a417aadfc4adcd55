#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"
#include "platform/widgets/scroller.h"

#include <SDL.h>

#include <cmath>

namespace platform {

namespace {

// A touch that ends within this distance (content units) and time of its start is also a tap.
constexpr float tap_slop = 10;
constexpr double tap_max_ms = 500;

// Objects under the point with the listener, topmost first. Hidden groups hide their children too.
void collect_hits(DisplayObject& object, Point point, bool taps,
                  std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto* group = dynamic_cast<Group*>(&object)) {
        if (!group->is_visible() && !group->is_hit_testable())
            return;
        auto children = group->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            collect_hits(**it, point, taps, out);
    }
    bool listens = taps ? bool(object.on_tap) : bool(object.on_touch);
    if (listens && object.hit_test(point))
        out.push_back(object.shared_from_this());
}

} // namespace

// The renderer draws at a logical size of the content at the device scale, and SDL reports pointer positions
// in that size whatever the window's own (the browser's canvas is smaller in CSS pixels than in device ones).
Point Engine::Impl::to_content(int x, int y) const {
    float scale = options.scale > 0 ? options.scale : 1;
    return {float(x) / scale, float(y) / scale};
}

double Engine::Impl::on_clock(Window::PointerChange change, std::uint32_t sdl_ticks) const {
    return clock.monotonic_ms() - window.pointer_age_ms(change, sdl_ticks);
}

void Engine::Impl::poll_window_events(Engine& engine) {
    if (!window.handle())
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                bool down = event.type == SDL_MOUSEBUTTONDOWN;
                if (down == mouse_down)
                    break;
                mouse_down = down;
                Point p = to_content(event.button.x, event.button.y);
                engine.inject_touch(
                    down ? TouchPhase::began : TouchPhase::ended, p.x, p.y, 0,
                    on_clock(down ? Window::PointerChange::pressed : Window::PointerChange::released,
                             event.button.timestamp));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouse_down) {
                Point p = to_content(event.motion.x, event.motion.y);
                engine.inject_touch(TouchPhase::moved, p.x, p.y, 0,
                                    on_clock(Window::PointerChange::moved, event.motion.timestamp));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float dy = float(event.wheel.y) * 40;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                dy = -dy;
            Scroller::wheel(to_content(mx, my), dy);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            std::string name;
            auto sym = event.key.keysym.sym;
            if (sym == SDLK_ESCAPE)
                name = "back";
            else if (sym == SDLK_s)
                name = "s";
            else if (sym >= SDLK_0 && sym <= SDLK_9)
                name = std::string(1, char('0' + (sym - SDLK_0)));
            else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
                name = std::string(1, char('1' + (sym - SDLK_KP_1)));
            else if (sym == SDLK_KP_0)
                name = "0";
            else if (sym == SDLK_SPACE)
                name = "space";
            else if (sym == SDLK_TAB)
                name = "tab";
            else if (sym == SDLK_BACKSPACE)
                name = "backspace";
            else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
                name = "enter";
            else if (sym == SDLK_UP)
                name = "up";
            else if (sym == SDLK_DOWN)
                name = "down";
            else if (sym == SDLK_PAGEUP)
                name = "pageUp";
            else if (sym == SDLK_PAGEDOWN)
                name = "pageDown";
            else if (sym == SDLK_HOME)
                name = "home";
            else if (sym == SDLK_END)
                name = "end";
            else
                break;
            // A held key repeats only where repeating means something: scrolling on through a list.
            bool scrolls = name == "up" || name == "down" || name == "pageUp" || name == "pageDown";
            if (event.key.repeat && !scrolls)
                break;
            engine.inject_key({name, event.type == SDL_KEYDOWN ? KeyPhase::down : KeyPhase::up});
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                minimised = true;
                engine.inject_system({"applicationSuspend"});
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimised) {
                minimised = false;
                engine.inject_system({"applicationResume"});
            }
            break;
        default:
            break;
        }
    }
}

void Engine::set_focus(DisplayObject* object, int touch_id) {
    if (!object && !m_impl->touches.count(touch_id))
        return;
    auto& touch = m_impl->touches[touch_id];
    touch.focused = object != nullptr;
    touch.focus = object ? object->weak_from_this() : std::weak_ptr<DisplayObject>();
}

void Engine::inject_touch(TouchPhase phase, float x, float y, int id, std::optional<double> at_ms) {
    auto& impl = *m_impl;
    double now = at_ms ? *at_ms : impl.clock.monotonic_ms();
    if (phase == TouchPhase::began || !impl.touches.count(id)) {
        Impl::Touch fresh;
        fresh.x_start = x, fresh.y_start = y, fresh.start_ms = now;
        impl.touches[id] = fresh;
    }
    auto& touch = impl.touches[id];
    if (std::hypot(x - touch.x_start, y - touch.y_start) > tap_slop)
        touch.may_tap = false;

    TouchEvent event{phase, x, y, touch.x_start, touch.y_start, id, nullptr};
    bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
    bool tap = phase == TouchPhase::ended && touch.may_tap && now - touch.start_ms <= tap_max_ms;
    // The tap belongs to what lay under the finger as it lifted, not to what the touch's own handlers put
    // there (an overlay opened by this very touch would close again at once).
    std::vector<std::shared_ptr<DisplayObject>> tap_hits;
    if (tap)
        collect_hits(*impl.root, {x, y}, true, tap_hits);

    if (touch.focused) {
        auto focus = touch.focus.lock();
        // Handlers may change the focus or end the touch, so take what is needed first.
        if (focus && !focus->is_removed() && focus->on_touch) {
            auto handler = focus->on_touch;
            event.target = focus.get();
            handler(event);
        }
    } else {
        std::vector<std::shared_ptr<DisplayObject>> hits;
        collect_hits(*impl.root, {x, y}, false, hits);
        for (auto const& object : hits) {
            if (object->is_removed() || !object->on_touch)
                continue;
            auto handler = object->on_touch;
            event.target = object.get();
            if (handler(event))
                break;
        }
    }
    if (ends)
        impl.touches.erase(id);
    if (!tap)
        return;
    TapEvent tap_event{x, y, 1, nullptr};
    for (auto const& object : tap_hits) {
        // What the touch took away (an alert closed by its button) still covers what lay beneath it.
        if (object->is_removed())
            break;
        if (!object->on_tap)
            continue;
        auto handler = object->on_tap;
        tap_event.target = object.get();
        if (handler(tap_event))
            break;
    }
}

bool Engine::inject_key(KeyEvent const& event) {
    auto& impl = *m_impl;
    // On Android the back key closes a shown interstitial before the app sees it.
    if (event.key_name == "back" && impl.options.platform_name == "Android" &&
        impl.ads->interstitial_visible()) {
        if (event.phase == KeyPhase::up)
            impl.ads->close_interstitial();
        return true;
    }
    for (size_t i = 0; i < impl.key_listeners.size(); ++i) {
        auto listener = impl.key_listeners[i];
        if (listener && listener(event))
            return true;
    }
    return event.phase == KeyPhase::down && scroll_list_for_key(event.key_name);
}

void Engine::inject_system(SystemEvent const& event) {
    auto& impl = *m_impl;
    for (size_t i = 0; i < impl.system_listeners.size(); ++i) {
        auto listener = impl.system_listeners[i];
        if (listener)
            listener(event);
    }
}

} // namespace platform
