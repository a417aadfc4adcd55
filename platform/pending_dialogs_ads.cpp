// Stand-ins until the dialogs and the advertising code land.
#include "platform/ads.h"
#include "platform/dialogs.h"

#include <nlohmann/json.hpp>

namespace platform {

struct Dialogs::Impl {
    bool activity = false;
};

Dialogs::Dialogs(Group&) : m_impl(std::make_unique<Impl>()) {}
Dialogs::~Dialogs() = default;
void Dialogs::show_alert(std::string const&, std::string const&, std::vector<std::string>,
                         std::function<void(int)>) {}
void Dialogs::set_activity_indicator(bool on) {
    m_impl->activity = on;
}
bool Dialogs::activity_indicator() const {
    return m_impl->activity;
}
void Dialogs::show_rating_popup(std::string const&, std::vector<std::string> const&) {}
nlohmann::json Dialogs::alerts_json() const {
    return nlohmann::json::array();
}
void Dialogs::step(double) {}

struct Ads::Impl {};

Ads::Ads(Group&, float, float, AdSettings) : m_impl(std::make_unique<Impl>()) {}
Ads::~Ads() = default;
void Ads::init(std::string const&, std::string const&, std::function<void(AdEvent const&)>) {}
void Ads::show_banner(std::string const&, bool, float, float) {}
void Ads::load_interstitial(std::string const&, bool) {}
bool Ads::is_interstitial_loaded() const {
    return false;
}
void Ads::hide() {}
void Ads::show_interstitial(std::string const&, bool) {}
bool Ads::close_interstitial() {
    return false;
}
bool Ads::banner_visible() const {
    return false;
}
bool Ads::interstitial_visible() const {
    return false;
}
nlohmann::json Ads::to_json() const {
    return {{"bannerVisible", false}, {"interstitialVisible", false}, {"calls", nlohmann::json::array()}};
}
void Ads::step(double) {}

} // namespace platform
