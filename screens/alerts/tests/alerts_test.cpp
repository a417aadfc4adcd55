#include "data/alerts.h"
#include "data/ticket_rule.h"
#include "screens/alerts/alert_watch.h"
#include "screens/alerts/alerts_page.h"
#include "screens/state_page/tests/page_fixture.h"

#include "platform/scenes/scene_manager.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <fstream>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The alerts of California's games (Powerball first) through the real pages against the sample server.
class AlertsTest : public pagetest::PageTest {
protected:
    void tap_text(std::string const& text) {
        auto bounds = find_text(text);
        ASSERT_TRUE(bounds) << text;
        tap(*bounds);
        run_for(50);
    }
    // The shown texts in the order of the display tree.
    std::vector<std::pair<std::string, platform::Bounds>> texts() {
        std::vector<std::pair<std::string, platform::Bounds>> found;
        auto look = [&](auto const& self, json const& node) -> void {
            if (!node.is_object() || !node.value("visible", true))
                return;
            if (node.value("type", "") == "text") {
                auto const& b = node["bounds"];
                found.emplace_back(node.value("text", ""), platform::Bounds{b[0], b[1], b[2], b[3]});
            }
            if (node.contains("children"))
                for (auto const& child : node["children"])
                    self(self, child);
        };
        look(look, engine().dump()["stage"]);
        return found;
    }
    // A choice of the first game, Powerball: the first such text under its heading.
    void tap_choice(std::string const& caption) {
        bool in_powerball = false;
        for (auto const& [text, bounds] : texts()) {
            in_powerball = in_powerball || text == "Powerball";
            if (in_powerball && text == caption) {
                tap(bounds);
                run_for(50);
                return;
            }
        }
        FAIL() << caption;
    }
    int count(std::string const& caption) {
        auto all = texts();
        return int(
            std::count_if(all.begin(), all.end(), [&](auto const& text) { return text.first == caption; }));
    }
    void choose_from_menu(std::string const& caption) {
        press(menu_button());
        run_for(250);
        // The game page's menu is longer than the screen: a drag brings its last entries up.
        drag(270, 450, -200);
        run_for(300);
        tap_text(caption);
        run_for(300);
    }
    void open_powerball() {
        engine().scenes().go_to(
            "gamePage",
            {.effect = "fade", .time_ms = 0, .params = {{"gameID", "101"}, {"gameName", "Powerball"}}});
        settle();
    }
    void write(fs::path const& path, std::string const& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::optional<json> saved() {
        std::ifstream in(documents() / data::alerts_file);
        if (!in)
            return std::nullopt;
        return json::parse(in, nullptr, false);
    }
    void save_a_powerball_line() {
        write(documents() / "tickets.json", R"({"101": [{"numbers": [11, 21, 27, 1, 2], "bonus": 24}]})");
    }
};

TEST_F(AlertsTest, ChoicesAreMadePerGameFromTheMenuAndSavedAtOnce) {
    start_served();
    save_a_powerball_line();
    write(documents() / data::alerts_file, "{\"101\": ");
    open_powerball();
    choose_from_menu("Alerts");
    ASSERT_EQ(current_scene(), "alerts");
    // The file that did not decode is set aside and said once.
    EXPECT_TRUE(find_text(data::alerts_unreadable));
    EXPECT_TRUE(fs::exists(documents() / data::alerts_aside_file));

    // Powerball's rows come first; only it has saved lines, so only it offers "My numbers won".
    tap_choice("New results");
    EXPECT_EQ(saved(), json::parse(R"({"101": {"newResults": true, "numbersWon": false}})"));
    for (auto shown : {"$100 Million", "$200 Million", "$300 Million", "$500 Million"}) {
        tap_choice("Jackpot over");
        EXPECT_TRUE(find_text(shown)) << shown;
    }
    tap_choice("My numbers won");
    EXPECT_EQ(saved(), json::parse(R"({"101": {"newResults": true, "jackpotOver": 500000000.0,
        "numbersWon": true}})"));
    auto page = dynamic_cast<screens::AlertsPage*>(engine().scenes().current_scene());
    ASSERT_TRUE(page);
    // The desktop asks no one: its banner needs no permission.
    EXPECT_EQ(page->permission(), platform::AlertPermission::while_running);
    EXPECT_FALSE(find_text(screens::alerts_refused));
    EXPECT_EQ(count("My numbers won"), 1);
    EXPECT_EQ(count("New results"), 7);

    // Past the last step the jackpot alert is off again.
    for (int step = 0; step < 2; ++step)
        tap_choice("Jackpot over");
    EXPECT_TRUE(find_text("$1 Billion"));
    tap_choice("Jackpot over");
    EXPECT_FALSE(saved()->at("101").contains("jackpotOver"));

    // Back leads to the game page; the next visit reads the choices and says nothing of the old file.
    tap(30, engine().status_bar_height() + 25);
    run_for(100);
    EXPECT_EQ(current_scene(), "gamePage");
    choose_from_menu("Alerts");
    ASSERT_EQ(current_scene(), "alerts");
    EXPECT_FALSE(find_text(data::alerts_unreadable));
    EXPECT_EQ(data::alerts_of(dynamic_cast<screens::AlertsPage*>(engine().scenes().current_scene())->alerts(),
                              "101"),
              (data::GameAlerts{.newResults = true, .numbersWon = true}));
}

// The checks run at the start and every quarter of an hour of the wall clock: a draw published in between
// shows as a banner at the top, which opens the game.
TEST_F(AlertsTest, ANewDrawPublishedWhileTheAppRunsShowsAsABannerThatOpensTheGame) {
    testing_support::TempDir served;
    fs::copy(pagetest::sample_data(), served.path(), fs::copy_options::recursive);
    m_served_data = served.path();
    start_served();
    save_a_powerball_line();
    write(documents() / data::alerts_file,
          R"({"101": {"newResults": true, "jackpotOver": 500000000, "numbersWon": true}})");
    // As at the start: the first check only marks what it sees.
    auto* watch = screens::alert_watch();
    ASSERT_TRUE(watch);
    watch->check();
    frames_until([&] { return !watch->checking(); });
    EXPECT_FALSE(watch->banner());

    // A new draw is published, with its payouts.
    auto feed_path = served.path() / "feeds" / "101.json";
    auto feed = json::parse(testing_support::read_file(feed_path));
    std::string last = feed.at(0).at("date");
    auto date = *data::day_after(*data::day_after(last));
    feed.insert(feed.begin(), json{{"date", date},
                                   {"lastDrawNumbers", "11-21-27-36-62,Powerball: 24,Power Play: 2x"},
                                   {"nextJackpot", "500000000"}});
    write(feed_path, feed.dump());
    fs::copy_file(served.path() / "payouts" / "101" / (last + ".json"),
                  served.path() / "payouts" / "101" / (date + ".json"));

    // Before the quarter hour nothing is asked again.
    int feeds_before = transfers_to("gamepage.php?gameId=101");
    run_for(screens::AlertWatch::look_every_ms + 100);
    EXPECT_EQ(transfers_to("gamepage.php?gameId=101"), feeds_before);

    engine().clock().advance_wall_seconds(screens::AlertWatch::check_every_seconds);
    run_for(screens::AlertWatch::look_every_ms);
    frames_until([&] { return watch->banner() != nullptr; });
    ASSERT_TRUE(watch->banner());
    std::vector<std::string> texts;
    for (auto const& alert : watch->banner()->alerts())
        texts.push_back(alert.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Powerball: 11 21 27 36 62 + 24", "Powerball jackpot: $500 Million",
                                        "Your Powerball line matched 3 + Powerball: $100"}));
    auto banner = find_text("Powerball: 11 21 27 36 62 + 24 (+2 more)");
    ASSERT_TRUE(banner);
    EXPECT_LT(banner->top, engine().status_bar_height() + 56);

    // Nothing new at the next check: no second banner after this one is gone.
    tap(*banner);
    run_for(100);
    settle();
    EXPECT_FALSE(watch->banner());
    EXPECT_EQ(current_scene(), "gamePage");
    EXPECT_EQ(game_page()->game_id(), "101");
    engine().clock().advance_wall_seconds(screens::AlertWatch::check_every_seconds);
    run_for(screens::AlertWatch::look_every_ms + 100);
    frames_until([&] { return !watch->checking(); });
    EXPECT_FALSE(watch->banner());

    // A clock set back checks at the next look, not a quarter hour after the time it went back to.
    int feeds = transfers_to("gamepage.php?gameId=101");
    engine().clock().advance_wall_seconds(-3600);
    run_for(screens::AlertWatch::look_every_ms + 100);
    frames_until([&] { return !watch->checking(); });
    EXPECT_EQ(transfers_to("gamepage.php?gameId=101"), feeds + 1);
}

} // namespace
