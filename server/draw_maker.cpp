/*
 * Builds a game's draws from random numbers seeded by the seed, the game and the day, so a draw
 * can be made again in any order without stored results. make joins the numbers and the extras
 * into one comma-separated text, and latest calls it for one draw day after another, going back.
 * Jackpots come from replaying won over the earlier draws.
 */
#include "server/draw_maker.h"

#include "server/generator_feeds.h"

#include <cmath>

namespace server::sample {

using std::chrono::sys_days;

Draw DrawMaker::make(sys_days day) const {
    Random random(Random::mix(m_seed, m_game.id, day.time_since_epoch().count()));
    Draw draw;
    draw.date = day;
    Items items = m_game.items(random);
    std::vector<std::string> parts = {joined(items)};
    long day_number = day.time_since_epoch().count();
    if (m_game.free_marker) {
        // The free-play marker, mostly at the end and now and then between the digits.
        if (day_number % 3 == 0)
            parts[0] += "-FREE";
        else if (day_number % 7 == 1)
            parts[0] = joined({items[0], items[1], "FREE", items[2], items[3]});
    }
    for (std::size_t i = 0; i < m_game.extras.size(); ++i) {
        Extra const& extra = m_game.extras[i];
        // Taken even when the value is then left out, so the extras after it find the generator in
        // the same state.
        std::string value = extra.value(random, items);
        if (i == 0 && extra.sometimes_missing && day_number % 4 == 1) {
            parts.push_back("extraInfo");
            continue;
        }
        draw.extras[extra.label] = value;
        parts.push_back(extra.label + ": " + value);
    }
    draw.numbers = joined(parts, ',');
    if (m_game.jackpot_base > 0) {
        draw.won = won(day);
        draw.jackpot = jackpot_on(day);
        draw.next_jackpot = jackpot_on(draw_after(m_game, day));
    }
    return draw;
}

std::vector<Draw> DrawMaker::latest(sys_days today) const {
    std::vector<Draw> draws;
    sys_days day = draws_on(m_game, today) ? today : draw_before(m_game, today);
    for (int i = 0; i < draws_per_game; ++i, day = draw_before(m_game, day))
        draws.push_back(make(day));
    return draws;
}

bool DrawMaker::won(sys_days day) const {
    // Seeded apart from make's generator, so jackpot_on can ask about a day without making its
    // draw.
    Random random(Random::mix(m_seed, m_game.id + "/won", day.time_since_epoch().count()));
    return random.chance(m_game.weekdays.empty() ? 0.15 : 0.1);
}

long long DrawMaker::jackpot_on(sys_days day) const {
    // Counts the unwon draws before this day; the day's own result plays no part. With the
    // previous draw won the jackpot is the base; after three unwon ones it is the base times
    // growth cubed, then rounded. The limit of 40 ends the walk.
    int rollovers = 0;
    for (sys_days before = draw_before(m_game, day); rollovers < 40 && !won(before);
         before = draw_before(m_game, before))
        ++rollovers;
    return rounded(m_game.jackpot_base * std::pow(m_game.jackpot_growth, rollovers), m_game.jackpot_step);
}

} // namespace server::sample
