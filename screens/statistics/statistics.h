#pragma once

#include "data/game_feed.h"
#include "data/game_rules.h"
#include "data/number_statistics.h"
#include "platform/base/subscription.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/scroll_view.h"
#include "ui/widget_extras.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace screens {

inline constexpr char independence_line[] = "Each draw is independent: past results do not change the odds.";

// The scene "statistics": for the window the player chooses (the latest 50 or 100 draws, a year, or every
// draw of the current rules), how often each number came up, as bar charts and as a table of texts that a
// screen reader reads, with the draws since each number last came up. The years the window needs are
// opened from the game's history, newest first, one at a time.
class Statistics : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;
    void destroy(platform::SceneEvent const& event) override;

    void choose(data::StatisticsWindow window);
    data::StatisticsWindow const& window() const { return m_window; }
    // Nothing until the window's draws have loaded.
    std::optional<data::NumberStatistics> const& statistics() const { return m_statistics; }
    platform::ScrollView& list() { return *m_list; }
    // Back to the game page, as the bar's Back (and the back key) go.
    void leave();

private:
    // The years the window needs, newest first, as far as the draws loaded so far tell.
    std::vector<int> needed_years() const;
    void load_next();
    void tally();
    void show();
    float show_controls(float y);
    std::weak_ptr<platform::Group> weak_view() const { return view_ptr(); }

    std::string m_game_id;
    std::string m_game_name;
    std::string m_return_scene;
    std::optional<data::GameRules> m_rules;
    data::RulesEra const* m_era = nullptr;
    int m_last_year = 0;
    int m_first_year = 0; // of the era and the server's history
    data::StatisticsWindow m_window;
    std::map<int, data::GameFeed> m_loaded;
    std::optional<int> m_loading;
    std::optional<int> m_failed;
    std::optional<data::NumberStatistics> m_statistics;
    std::string m_span; // the dates the statistics cover

    std::shared_ptr<ui::NavigationBar> m_bar;
    std::shared_ptr<platform::ScrollView> m_list;
    platform::Subscription m_redraw;
};

} // namespace screens
