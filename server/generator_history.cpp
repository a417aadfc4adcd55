#include "server/generator_history.h"

#include "server/generator_feeds.h"

namespace server::sample {

namespace {

// Years before today's that the two long histories hold.
constexpr int long_history_years = 2;

int year_of(std::chrono::sys_days day) {
    return int(std::chrono::year_month_day(day).year());
}

} // namespace

std::map<int, json, std::greater<>> history_documents(Game const& game, DrawMaker const& maker,
                                                      std::chrono::sys_days today) {
    bool long_history = game.id == "101" || game.id == "113";
    auto const first_day = std::chrono::sys_days(std::chrono::year(year_of(today) - long_history_years) /
                                                 std::chrono::January / 1);
    std::map<int, json, std::greater<>> years;
    auto day = draws_on(game, today) ? today : draw_before(game, today);
    for (std::size_t index = 0; index < std::size_t(draws_per_game) || (long_history && day >= first_day);
         ++index, day = draw_before(game, day)) {
        auto& year = years[year_of(day)];
        if (year.is_null())
            year = json::array();
        year.push_back(feed_record(game, maker.make(day), index));
    }
    return years;
}

} // namespace server::sample
