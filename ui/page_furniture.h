#pragma once

#include "platform/draw/group.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/scenes/transitions.h"
#include "platform/widgets/button.h"
#include "platform/widgets/table_view.h"
#include "ui/pull_indicator.h"
#include "ui/widget_extras.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

struct PageFurnitureOptions {
    std::string title;
    // A button for the bar's left end (the game page's back button).
    std::optional<NavigationButton> left_button;
    // The refresh button takes the bar's left end unless it sits just left of the menu button.
    bool refresh_beside_menu = false;
    // How far above the bar's lower edge the rule under the bar runs.
    float rule_raise = 0;
};

// What the full pages with a game list share, from the back: the background, the bar in the state's first
// colour with its menu and refresh buttons and the rule under it, the status line with its cover inside the
// bar's group, the status-bar tap zone, the grey backdrop and the sliding layer with the list.
class PageFurniture {
public:
    // Builds the background, the bar, the rule and the status line with its cover into the view.
    PageFurniture(platform::Group& view, PageFurnitureOptions options);

    // The invisible zone over the system status bar, on top of what the view holds so far.
    void add_status_bar_zone();
    // The backdrop and, in the sliding layer, the list from the status line's bottom down, list_height high.
    void add_list(float list_height);

    // The bar's lower edge and the status line's bottom, where the page's content begins.
    float bar_bottom() const { return m_bar_bottom; }
    float top() const { return m_top; }

    NavigationBar& bar() { return *m_bar; }
    platform::Button& refresh_button() { return *m_refresh_button; }
    std::shared_ptr<platform::Text> const& status_line() const { return m_status_line; }
    std::shared_ptr<platform::Rect> const& cover() const { return m_cover; }
    std::shared_ptr<platform::Group> const& layer() const { return m_layer; }
    std::shared_ptr<platform::TableView> const& list() const { return m_list; }
    // Beneath the list, in the gap a pull opens; there once the list is.
    PullIndicator& pull_indicator() { return *m_pull_indicator; }

    // A press of the refresh button or a tap on the status-bar zone.
    std::function<void()> on_refresh;
    // A press of the menu button.
    std::function<void()> on_menu_press;

private:
    // A further 720 degrees from wherever the button stands, on to the next upright place.
    void turn_refresh_button();

    platform::Group& m_view;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<platform::Button> m_refresh_button;
    platform::TransitionId m_refresh_turn = 0;
    std::shared_ptr<platform::Text> m_status_line;
    std::shared_ptr<platform::Rect> m_cover;
    std::shared_ptr<platform::Group> m_layer;
    std::shared_ptr<platform::TableView> m_list;
    std::unique_ptr<PullIndicator> m_pull_indicator;
    float m_bar_bottom = 0;
    float m_top = 0;
};

} // namespace ui
