#pragma once

#include "data/catalogue.h"
#include "data/draw_record.h"
#include "data/settings.h"
#include "platform/base/subscription.h"
#include "platform/draw/text.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/table_view.h"
#include "screens/menu/slide_menu.h"
#include "ui/page_furniture.h"
#include "ui/pull_down.h"
#include "ui/showing_listing.h"

#include <memory>
#include <string>
#include <vector>

namespace screens {

// The home screen, scene "statePage": one row per game of the saved state, listed from the cached
// catalogue, with the game menu beside the list.
class StatePage : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;
    void show(platform::SceneEvent const& event) override;
    void hide(platform::SceneEvent const& event) override;
    void destroy(platform::SceneEvent const& event) override;

    // Rebuilds the list from the named catalogue file of the caches directory.
    void displayFeed(std::string const& feedName);
    // Downloads the catalogue again and lists it once the download has ended, either way (a start's or
    // resume's refresh keeps rows already listed from the same bytes: ui::ShowingListing).
    void refresh(bool asked_by_user = true);

    platform::TableView& list() { return *m_furniture->list(); }
    SlideMenu& menu() { return *m_menu; }
    platform::Text& status_line() { return *m_furniture->status_line(); }
    platform::Button& refresh_button() { return m_furniture->refresh_button(); }
    ui::PullIndicator& pull_indicator() { return m_furniture->pull_indicator(); }

private:
    void on_row_touch(platform::RowTouchEvent const& event);
    void on_scroll(platform::ScrollEvent const& event);

    data::Settings m_settings;
    // The games of the rows, by position.
    std::vector<data::Game> m_games;
    // Their latest draws, read once per listing.
    std::vector<data::DrawRecord> m_numbers;

    std::unique_ptr<ui::PageFurniture> m_furniture;
    std::unique_ptr<SlideMenu> m_menu;

    // The pull-down: where the list stood when the touch began, and whether it has been pulled far enough.
    ui::PullDown m_pull;

    platform::Subscription m_reload_watch;
    ui::ShowingListing m_listing;
};

} // namespace screens
