#pragma once

#include "app/advertising.h"
#include "data/settings.h"
#include "platform/draw/group.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/widgets/scroll_view.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace screens {

// What a page lends its menu.
struct SlideMenuHost {
    // The layer that holds the page's list; the menu adds its panel and shadow and slides the whole layer.
    std::shared_ptr<platform::Group> layer;
    // The status line under the bar and the white cover that hides it while the menu is open.
    std::shared_ptr<platform::Text> status_line;
    std::shared_ptr<platform::Rect> cover;
    // The bar's lower edge, where the panel begins, and the height of the page's list.
    float top = 0;
    float list_height = 0;
    // What a page change from the menu does with the hidden scenes.
    app::HiddenScenes hidden = app::HiddenScenes::remove;
    // The game page's game, whose numbers "My Numbers" opens; the state page has none.
    std::string gameID, gameName;
    // The bar's button that opens and closes the menu; it tells a reader which the menu is.
    std::shared_ptr<platform::DisplayObject> button;
};

struct MenuEntry {
    std::string id;
    std::string caption;
};

// The game menu that waits beyond the right edge of the screen and slides in, pushing the page's list
// aside, when the bar's menu button is pressed. Built once with its page from the saved settings.
class SlideMenu {
public:
    SlideMenu(SlideMenuHost host, data::Settings const& settings);

    // A press of the menu button: opens a closed menu, closes an open one. The menu counts as open or
    // closed only once its slide has ended.
    void toggle();
    bool is_open() const { return m_open; }

    float width() const { return m_width; }
    std::vector<MenuEntry> const& entries() const { return m_entries; }
    platform::ScrollView& panel() { return *m_panel; }

    // Ids of the entries that are not games.
    static constexpr char states_id[] = "states";
    static constexpr char location_id[] = "location";
    static constexpr char rate_id[] = "rate";
    static constexpr char numbers_id[] = "numbers";
    static constexpr char past_results_id[] = "pastResults";
    static constexpr char statistics_id[] = "statistics";
    static constexpr char alerts_id[] = "alerts";

private:
    void build_entries(data::Settings const& settings);
    void draw_entry(size_t index);
    void open();
    // then runs once the slide has ended and the menu counts as closed.
    void close(double slide_ms, std::function<void()> then = {});
    void choose(size_t index);

    SlideMenuHost m_host;
    float m_width = 0;
    nlohmann::json m_stateNum; // as saved; passed on to the game pages
    std::vector<MenuEntry> m_entries;
    std::vector<std::shared_ptr<platform::Rect>> m_touch_areas;
    std::shared_ptr<platform::Rect> m_shadow;
    std::shared_ptr<platform::ScrollView> m_panel;
    bool m_open = false;
};

} // namespace screens
