#include "screens/alerts/alert_watch.h"

#include "app/advertising.h"
#include "app/context.h"
#include "data/endpoints.h"
#include "data/game_rules_store.h"
#include "data/payouts.h"
#include "data/settings.h"
#include "data/tickets.h"
#include "platform/base/clock.h"
#include "platform/base/timers.h"
#include "platform/engine/alert_link.h"
#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/scenes/scene_manager.h"
#include "platform/storage/json_store.h"

namespace screens {

namespace {

struct Wanted {
    std::string gameId;
    std::string gameName;
    data::GameAlerts alerts;
};

// A tap on the banner opens the game's page as the menu does; a page of it already showing is built afresh.
void open_game(data::Alert const& alert) {
    auto& scenes = platform::Engine::get().scenes();
    if (!scenes.overlay_name().empty())
        scenes.remove_scene(scenes.overlay_name());
    auto target = scenes.current_scene_name() == "gamePage" ? "gamePage2" : "gamePage";
    if (scenes.current_scene_name() == target)
        scenes.remove_scene(target);
    nlohmann::json stateNum;
    if (auto settings = data::load_settings(); settings && settings->stateNum)
        stateNum = *settings->stateNum;
    platform::SceneOptions options{
        .effect = "fade",
        .time_ms = 0,
        .params = {{"gameID", alert.gameId}, {"gameName", alert.gameName}, {"stateNum", stateNum}}};
    auto& context = app::myapp();
    context.currentScene = target;
    context.sceneOptions = options;
    app::navigateWithAd(target, options);
}

// A notification tapped outside the app names its game by id alone; the name is the menu's.
void open_linked_game(std::string const& gameId) {
    auto settings = data::load_settings();
    if (!data::is_game_id(gameId) || !settings || !settings->menuInfo)
        return;
    for (auto const& item : *settings->menuInfo)
        if (item.gameId == gameId) {
            open_game({gameId, item.gamename, {}});
            return;
        }
}

} // namespace

struct AlertWatch::State : std::enable_shared_from_this<AlertWatch::State> {
    platform::Subscription look;
    platform::Subscription dismissal;
    double next_check_seconds = 0;
    std::vector<Wanted> games;
    std::size_t next_game = 0;
    bool running = false;
    std::vector<data::Alert> found;
    std::unique_ptr<AlertBanner> banner;

    void schedule_look() {
        std::weak_ptr<State> weak = shared_from_this();
        look = platform::Engine::get().timers().after(look_every_ms, [weak] {
            if (auto state = weak.lock()) {
                state->schedule_look();
                // A clock set back by more than the pace would otherwise hold the next check off as long.
                double now = platform::Engine::get().clock().now_seconds();
                if (now >= state->next_check_seconds || now < state->next_check_seconds - check_every_seconds)
                    state->check();
            }
        });
    }

    void check() {
        if (running)
            return;
        next_check_seconds = platform::Engine::get().clock().now_seconds() + check_every_seconds;
        games.clear();
        auto settings = data::load_settings();
        auto alerts = data::read_alerts();
        if (settings && settings->menuInfo)
            for (auto const& item : *settings->menuInfo)
                if (auto chosen = data::alerts_of(alerts, item.gameId);
                    chosen.any() && data::is_game_id(item.gameId))
                    games.push_back({item.gameId, item.gamename, chosen});
        forget_unwatched();
        running = true;
        next_game = 0;
        found.clear();
        next();
    }

    // The games one after the other: the feed fetched (a conditional request: an unchanged feed costs no
    // body); for a game whose lines are checked, its rules and the payouts of the draws not seen yet.
    void next() {
        if (next_game == games.size()) {
            running = false;
            show(std::move(found));
            return;
        }
        auto const& game = games[next_game];
        std::weak_ptr<State> weak = shared_from_this();
        platform::Engine::get().http().download(data::feed_url(game.gameId), data::feed_file(game.gameId),
                                                platform::Directory::caches, platform::Document::feed,
                                                [weak](platform::TransferOutcome) {
                                                    if (auto state = weak.lock())
                                                        state->prepare();
                                                });
    }

    data::AlertCheck check_of(Wanted const& game) const {
        data::AlertCheck check;
        check.gameId = game.gameId;
        check.gameName = game.gameName;
        check.wanted = game.alerts;
        check.seen = data::seen_mark(seen_record(), game.gameId);
        check.feed = data::read_game_feed(game.gameId);
        if (game.alerts.numbersWon)
            for (auto const& saved : data::lines_of(data::read_tickets(), game.gameId))
                check.lines.push_back(saved.line);
        return check;
    }

    // A game whose alerts were off for a while starts afresh when they come on again, not with the news
    // of all the time between.
    void forget_unwatched() const {
        auto seen = seen_record();
        if (!seen.is_object())
            return;
        auto kept = nlohmann::json::object();
        for (auto const& game : games)
            if (seen.contains(game.gameId))
                kept[game.gameId] = seen[game.gameId];
        if (kept.size() != seen.size())
            platform::Engine::get().store().save(kept, data::alerts_seen_file);
    }

    static nlohmann::json seen_record() {
        return platform::Engine::get()
            .store()
            .load(data::alerts_seen_file)
            .value_or(nlohmann::json::object());
    }

    void prepare() {
        auto check = check_of(games[next_game]);
        if (check.lines.empty()) {
            finish(std::move(check));
            return;
        }
        std::weak_ptr<State> weak = shared_from_this();
        data::open_game_rules(check.gameId, [weak, check](std::optional<data::GameRules> rules) mutable {
            auto state = weak.lock();
            if (!state)
                return;
            check.rules = std::move(rules);
            state->fetch_payouts(std::move(check));
        });
    }

    void fetch_payouts(data::AlertCheck check) {
        auto dates = std::make_shared<std::vector<std::string>>();
        for (auto const& draw : data::unseen_draws(check.feed, check.seen))
            dates->push_back(draw.date);
        if (dates->empty()) {
            finish(std::move(check));
            return;
        }
        auto left = std::make_shared<std::size_t>(dates->size());
        auto shared = std::make_shared<data::AlertCheck>(std::move(check));
        std::weak_ptr<State> weak = shared_from_this();
        for (auto const& date : *dates)
            platform::Engine::get().http().download(
                data::payouts_url(shared->gameId, date), data::payouts_file(shared->gameId, date),
                platform::Directory::caches, platform::Document::payouts,
                [weak, left, shared, date](platform::TransferOutcome) {
                    shared->payouts[date] = data::read_payouts(shared->gameId, date);
                    if (--*left > 0)
                        return;
                    if (auto state = weak.lock())
                        state->finish(std::move(*shared));
                });
    }

    void finish(data::AlertCheck check) {
        auto result = data::check_alerts(check);
        if (result.seen && result.seen != check.seen) {
            auto seen = seen_record();
            data::set_seen_mark(seen, check.gameId, *result.seen);
            platform::Engine::get().store().save(seen, data::alerts_seen_file);
        }
        found.insert(found.end(), result.alerts.begin(), result.alerts.end());
        ++next_game;
        next();
    }

    void show(std::vector<data::Alert> alerts) {
        if (alerts.empty())
            return;
        // News of an earlier check that was not looked at stays with the new.
        if (banner)
            alerts.insert(alerts.end(), banner->alerts().begin(), banner->alerts().end());
        banner = std::make_unique<AlertBanner>(std::move(alerts));
        std::weak_ptr<State> weak = shared_from_this();
        auto dismiss = [weak] {
            if (auto state = weak.lock())
                state->dismiss_soon();
        };
        banner->on_close = dismiss;
        banner->on_open = [dismiss](data::Alert const& alert) {
            dismiss();
            open_game(alert);
        };
    }

    // The banner goes from a timer: it may not end itself in its own tap.
    void dismiss_soon() {
        std::weak_ptr<State> weak = shared_from_this();
        dismissal = platform::Engine::get().timers().after(0, [weak] {
            if (auto state = weak.lock())
                state->banner.reset();
        });
    }
};

AlertWatch::AlertWatch() : m_state(std::make_shared<State>()) {}

AlertWatch::~AlertWatch() = default;

void AlertWatch::start() {
    platform::on_alert_link(open_linked_game);
    m_state->schedule_look();
    m_state->check();
}

void AlertWatch::check() {
    m_state->check();
}

bool AlertWatch::checking() const {
    return m_state->running;
}

AlertBanner* AlertWatch::banner() const {
    return m_state->banner.get();
}

namespace {
std::unique_ptr<AlertWatch>& the_watch() {
    static std::unique_ptr<AlertWatch> watch;
    return watch;
}
} // namespace

AlertWatch* alert_watch() {
    return the_watch().get();
}

void start_alert_watch() {
    the_watch() = std::make_unique<AlertWatch>();
    the_watch()->start();
}

} // namespace screens
