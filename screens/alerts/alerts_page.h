#pragma once

#include "data/alerts.h"
#include "data/settings.h"
#include "platform/base/input.h"
#include "platform/engine/alert_permission.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/scroll_view.h"
#include "ui/widget_extras.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace screens {

inline constexpr char alerts_refused[] =
    "The browser refused notifications. Allow them for this site in its settings to get alerts.";
inline constexpr char alerts_no_background[] =
    "This browser offers no background checks: alerts come only when the app is opened.";
inline constexpr char alerts_unsupported[] = "This browser cannot show alerts.";

// The scene "alerts": for each game of the saved state what the player wants to be told of: new
// results, a jackpot over a chosen amount, and, for games with saved lines, that their numbers won.
// Every change is saved at once.
class AlertsPage : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;

    // The back key: leaves as the game page does.
    bool on_key(platform::KeyEvent const& event);

    data::Alerts const& alerts() const { return m_alerts; }
    platform::ScrollView& list() { return *m_list; }
    // What the system said when an alert was last turned on, once it has answered.
    std::optional<platform::AlertPermission> permission() const { return m_permission; }

private:
    void list_games();
    void change(std::string const& gameId, std::function<void(data::GameAlerts&)> const& edit);
    void leave();

    data::Settings m_settings;
    data::Alerts m_alerts;
    bool m_unreadable = false;
    std::optional<platform::AlertPermission> m_permission;
    std::string m_return_scene;
    nlohmann::json m_return_params;
    std::shared_ptr<ui::NavigationBar> m_bar;
    std::shared_ptr<platform::ScrollView> m_list;
};

} // namespace screens
