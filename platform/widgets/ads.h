#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

class Group;

struct AdEvent {
    std::string type;  // "banner" or "interstitial"
    std::string phase; // "loaded", "shown", "failed", ...
    bool is_error = false;
    std::string response;
};

struct AdSettings {
    double load_delay_ms = 500;
    bool never_fill = false; // loads never complete
    bool fail_loads = false; // loads end with an error event
};

// Stand-in for the mobile advertising plug-in: a drawn banner and a full-screen interstitial.
class Ads {
public:
    Ads(Group& layer, float content_width, float content_height, AdSettings settings);
    ~Ads();

    void init(std::string const& provider, std::string const& default_unit,
              std::function<void(AdEvent const&)> listener);
    void show_banner(std::string const& unit, bool test_mode, float x, float y);
    void load_interstitial(std::string const& unit, bool test_mode);
    bool is_interstitial_loaded() const;
    void hide();
    void show_interstitial(std::string const& unit, bool test_mode);
    // Closes a shown interstitial (its close control, or the back key on Android); true when one was up.
    bool close_interstitial();

    // A new shape of the screen: a shown banner moves to the new bottom edge.
    void set_content_size(float content_width, float content_height);
    bool banner_visible() const;
    // The stage y of the shown banner's top edge; nothing while none shows.
    std::optional<float> banner_top() const;
    // How much of the content's bottom the shown banner covers; 0 without one.
    float banner_cover() const;
    bool interstitial_visible() const;
    // Dump: {bannerVisible, interstitialVisible, calls: [{op, unit, testMode}]}
    nlohmann::json to_json() const;
    void step(double now_ms);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
