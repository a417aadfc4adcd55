#pragma once

#include "screens/state_page/tests/page_fixture.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>
#include <string>

namespace historytest {

// The sample server's California, its Powerball page, and a page of the game page's menu.
class HistoryPageTest : public pagetest::PageTest {
protected:
    // Then the transfers are ended unless told otherwise.
    void open_from_menu(std::string const& entry, std::vector<std::string> const& faults = {},
                        bool then_settle = true) {
        start_served(faults);
        open_entry(entry, then_settle);
    }

    // From the served state page: its Powerball page, then the entry of its menu.
    void open_entry(std::string const& entry, bool then_settle = true) {
        int row = 1;
        while (served_game_id(row) != "101")
            ++row;
        open_game(row);
        settle();
        ASSERT_EQ(current_scene(), "gamePage");
        press(menu_button());
        run_for(250);
        auto found = find_text(entry);
        ASSERT_TRUE(found) << entry;
        tap(*found);
        run_for(300);
        if (then_settle)
            settle();
    }

    // The sample data's Powerball draws of the year, newest first.
    static nlohmann::json history(int year) {
        return nlohmann::json::parse(testing_support::read_file(pagetest::sample_data() / "history" / "101" /
                                                                (std::to_string(year) + ".json")));
    }

    int year_transfers(int year) {
        return transfers_to("history.php?gameId=101&year=" + std::to_string(year));
    }
};

} // namespace historytest
