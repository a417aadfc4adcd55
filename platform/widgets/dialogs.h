#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {

class Group;

// Native dialogs, drawn by the platform above everything else.
class Dialogs {
public:
    explicit Dialogs(Group& layer);
    ~Dialogs();

    // Modal until a button is tapped; the tap closes it and reports the button's index (0-based).
    // Alerts raised while one is up queue behind it; one equal to an alert on screen or queued (title,
    // message and buttons) is not queued again, and its on_close runs after that alert's.
    void show_alert(std::string const& title, std::string const& message, std::vector<std::string> buttons,
                    std::function<void(int index)> on_close = {});
    // The back key over an alert: closes the one on screen as its last button would ("OK", "Not Now").
    // False when none is up.
    bool dismiss_front();
    // A centred spinner on a translucent dark square; touches pass through.
    void set_activity_indicator(bool on);
    bool activity_indicator() const;
    // The store's rating popup: "Rate Now" logs the store and id a phone would open; both buttons close it.
    void show_rating_popup(std::string const& ios_app_id, std::vector<std::string> const& android_stores);

    // Dump: [{title, message, buttons}] of the alerts on screen and queued, first shown first.
    nlohmann::json alerts_json() const;
    // Re-lays out after the content size is known; advances the spinner.
    void step(double now_ms);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
