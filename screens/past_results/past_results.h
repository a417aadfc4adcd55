#pragma once

#include "data/draw_record.h"
#include "data/game_feed.h"
#include "data/ticket_match.h"
#include "platform/base/subscription.h"
#include "platform/draw/rect.h"
#include "platform/scenes/scene.h"
#include "platform/scenes/transitions.h"
#include "platform/widgets/table_view.h"
#include "screens/game_page/draw_row.h"
#include "screens/past_results/month_chooser.h"
#include "screens/payouts/payouts_host.h"
#include "ui/widget_extras.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screens {

// The scene "pastResults": a game's draws month by month, newest first, back to the first year the
// server has. Each year is one row until the list reaches it; then its history is opened and the year
// shows as its months' headers and the game page's draw rows, or, when it fails, as a row that says so
// and retries on a tap.
class PastResults : public platform::Scene, public PayoutsHost {
public:
    void create(platform::SceneEvent const& event) override;
    void destroy(platform::SceneEvent const& event) override;
    void resumeGame() override;

    enum class YearState { waiting, loading, loaded, failed };
    struct Year {
        int year = 0;
        YearState state = YearState::waiting;
        data::GameFeed draws;
        std::vector<data::DrawRecord> numbers;
    };

    std::vector<Year> const& years() const { return m_years; }
    platform::TableView& list() { return *m_list; }
    MonthChooser* chooser() { return m_chooser.get(); }
    // Opens the chooser, as "Go to Date" does.
    void open_chooser();
    // The back key: closes the chooser first, else leaves as the bar's Back does.
    void go_back();
    // Goes to the month (1-12): its header comes to the list's top once its year has loaded.
    void go_to_month(int year, int month);

private:
    struct ListedRow {
        enum class Kind { month, draw, year } kind = Kind::draw;
        std::size_t year = 0; // its place in m_years
        std::size_t draw = 0;
    };
    void list_years();
    // Adds a row of m_rows to the list.
    void add_row(platform::RowSpec row);
    // The row at the view's top; nothing above the list.
    std::optional<ListedRow> top_row() const;
    void render(platform::RowRenderEvent const& event);
    void on_row_touch(platform::RowTouchEvent const& event);
    void load(std::size_t year);
    void year_opened(std::size_t index, int year, std::optional<data::GameFeed> feed);
    void make_jump();
    std::optional<MatchedLine> matched_line(Year const& year, std::size_t draw, bool with_payouts) const;
    void leave();
    std::weak_ptr<platform::Group> weak_view() const { return view_ptr(); }

    std::string m_game_id;
    std::string m_game_name;
    std::string m_return_scene;
    std::vector<Year> m_years; // newest first
    std::vector<ListedRow> m_rows;
    // Where each row stands in the list, and how high it is.
    std::vector<float> m_row_tops;
    std::vector<float> m_row_heights;
    // Years whose row has come into view, opened at the next frame: never while the list draws.
    std::vector<std::size_t> m_wanted;
    std::optional<std::pair<int, int>> m_jump; // year, month
    data::GameTickets m_tickets;

    std::shared_ptr<ui::NavigationBar> m_bar;
    std::shared_ptr<platform::TableView> m_list;
    std::shared_ptr<platform::Rect> m_dim_layer;
    platform::TransitionId m_dim_fade = 0;
    std::unique_ptr<MonthChooser> m_chooser;
    std::unique_ptr<MonthChooser> m_closed_chooser;
    platform::Subscription m_frame_watch;
};

} // namespace screens
