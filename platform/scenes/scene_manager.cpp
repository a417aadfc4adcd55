#include "platform/scenes/scene_manager.h"

#include "platform/scenes/scene_manager_impl.h"

#include <algorithm>

namespace platform {

nlohmann::json const& SceneManager::Impl::no_params() {
    static nlohmann::json const empty = nlohmann::json::object();
    return empty;
}

std::map<std::string, Effect> SceneManager::Impl::default_effects() {
    std::map<std::string, Effect> effects;
    effects["fade"] = {{1, 0}, {0, 1}, false, true};
    effects["crossFade"] = {{1, 0}, {0, 1}, true, true};
    effects["slideLeft"] = {{1, 1, 0, -1}, {1, 1, 1, 0}, true, true};
    effects["slideRight"] = {{1, 1, 0, 1}, {1, 1, -1, 0}, true, true};
    return effects;
}

Scene* SceneManager::Impl::find(std::string const& name) const {
    for (auto const& scene : scenes)
        if (scene->name() == name)
            return scene.get();
    return nullptr;
}

void SceneManager::Impl::send(Scene* scene, void (Scene::*handler)(SceneEvent const&), ScenePhase phase,
                              nlohmann::json const& params, Scene* parent) {
    ++event_depth;
    (scene->*handler)(SceneEvent{phase, params, parent});
    --event_depth;
    release_removed();
}

void SceneManager::Impl::release_removed() {
    if (event_depth == 0)
        removed.clear();
}

Scene* SceneManager::Impl::ensure(std::string const& name) {
    if (auto* scene = find(name))
        return scene;
    auto it = factories.find(name);
    if (it == factories.end() || !it->second)
        return nullptr;
    auto scene = it->second();
    if (!scene)
        return nullptr;
    scene->m_name = name;
    scenes.push_back(std::move(scene));
    return scenes.back().get();
}

void SceneManager::Impl::raise(DisplayObject& object) {
    auto held = layer.detach(object);
    if (held)
        layer.insert(held);
}

// Gives the scene a view on top of the scene layer, creating it (create event) when it has none.
void SceneManager::Impl::present(Scene* scene, nlohmann::json const& params, Scene* parent) {
    if (scene->m_view) {
        raise(*scene->m_view);
        scene->m_view->set_visible(true);
        return;
    }
    scene->m_view = std::make_shared<Group>();
    scene->m_params = params;
    layer.insert(scene->m_view);
    send(scene, &Scene::create, ScenePhase::will, params, parent);
}

void SceneManager::Impl::destroy_view(Scene* scene) {
    if (!scene->m_view || destroying.count(scene))
        return;
    destroying.insert(scene);
    auto view = scene->m_view;
    send(scene, &Scene::destroy, ScenePhase::did, no_params());
    view->remove_self();
    scene->m_view.reset();
    destroying.erase(scene);
}

void SceneManager::Impl::remove(Scene* scene, bool recycle_only) {
    if (change) {
        if (change->from == scene)
            change->from = nullptr;
        if (change->to == scene)
            change->to = nullptr;
    }
    if (overlay == scene) {
        overlay = nullptr;
        drop_blocker();
    }
    if (current == scene)
        current = nullptr;
    destroy_view(scene);
    if (recycle_only || destroying.count(scene))
        return;
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](auto const& s) { return s.get() == scene; });
    if (it == scenes.end())
        return;
    removed.push_back(std::move(*it));
    scenes.erase(it);
    release_removed();
}

void SceneManager::Impl::remove_scene(std::string const& name, bool recycle_only) {
    Scene* scene = find(name);
    if (!scene)
        return;
    // An overlay closed while it is still coming up hides as one that is up does, so that the page
    // beneath hears of it; its remaining show events are dropped.
    if (scene == overlay && change && change->to == scene && event_depth == 0)
        change.reset();
    if (scene == overlay && !change) {
        // The overlay hides first; its hide events may remove it themselves. An overlay that is
        // coming or going is in the change, which drops its remaining events.
        change = begin({});
        change->from = scene;
        change->recycle_only = recycle_only;
        send(scene, &Scene::hide, ScenePhase::will, no_params(), current);
        finish_hide_overlay();
        return;
    }
    remove(scene, recycle_only);
}

SceneManager::SceneManager(Group& scene_layer, Transitions& transitions, float content_width,
                           float content_height)
    : m_impl(std::make_unique<Impl>(scene_layer, transitions, content_width, content_height)) {}

void SceneManager::set_content_size(float content_width, float content_height) {
    m_impl->width = content_width;
    m_impl->height = content_height;
    if (m_impl->blocker) {
        m_impl->blocker->set_size(content_width, content_height);
        m_impl->blocker->set_position(content_width / 2, content_height / 2);
    }
}

SceneManager::~SceneManager() = default;

void SceneManager::register_scene(std::string const& name, Factory factory) {
    m_impl->factories[name] = std::move(factory);
}

void SceneManager::go_to(std::string const& name, SceneOptions options) {
    m_impl->go_to(name, options);
}

void SceneManager::show_overlay(std::string const& name, SceneOptions options) {
    m_impl->show_overlay(name, options);
}

void SceneManager::hide_overlay(bool recycle_only, std::string const& effect, double time_ms) {
    m_impl->hide_overlay(recycle_only, effect, time_ms);
}

void SceneManager::remove_scene(std::string const& name, bool recycle_only) {
    m_impl->remove_scene(name, recycle_only);
}

void SceneManager::remove_hidden(bool recycle_only) {
    for (auto const& name : existing()) {
        Scene* scene = m_impl->find(name);
        if (scene && scene != m_impl->current && scene != m_impl->overlay)
            m_impl->remove_scene(name, recycle_only);
    }
}

std::string SceneManager::current_scene_name() const {
    return m_impl->current ? m_impl->current->name() : std::string();
}

std::string SceneManager::overlay_name() const {
    return m_impl->overlay ? m_impl->overlay->name() : std::string();
}

Scene* SceneManager::find(std::string const& name) const {
    return m_impl->find(name);
}
Scene* SceneManager::current_scene() const {
    return m_impl->current;
}
Scene* SceneManager::overlay_scene() const {
    return m_impl->overlay;
}

std::vector<std::string> SceneManager::existing() const {
    std::vector<std::string> names;
    for (auto const& scene : m_impl->scenes)
        names.push_back(scene->name());
    return names;
}

Effect& SceneManager::effect(std::string const& name) {
    return m_impl->effects[name];
}

bool SceneManager::changing() const {
    return bool(m_impl->change);
}

} // namespace platform
