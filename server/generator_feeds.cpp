#include "server/generator_feeds.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace server::sample {

std::function<Items(Random&)> numbers(int count, int pool) {
    return [count, pool](Random& random) {
        std::vector<int> all(static_cast<std::size_t>(pool));
        std::iota(all.begin(), all.end(), 1);
        for (int i = 0; i < count; ++i)
            std::swap(all[std::size_t(i)], all[std::size_t(random.between(i, pool - 1))]);
        std::sort(all.begin(), all.begin() + count);
        Items items;
        for (int i = 0; i < count; ++i)
            items.push_back(two_digits(all[std::size_t(i)]));
        return items;
    };
}

std::function<Items(Random&)> digits(int count) {
    return [count](Random& random) {
        Items items;
        for (int i = 0; i < count; ++i)
            items.push_back(std::to_string(random.between(0, 9)));
        return items;
    };
}

std::function<Items(Random&)> cards(int count) {
    return [count](Random& random) {
        static char const* const ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        std::vector<int> deck(52);
        std::iota(deck.begin(), deck.end(), 0);
        Items items;
        for (int i = 0; i < count; ++i) {
            std::swap(deck[std::size_t(i)], deck[std::size_t(random.between(i, 51))]);
            int card = deck[std::size_t(i)];
            items.push_back(std::string(ranks[card % 13]) + "HCSD"[card / 13]);
        }
        return items;
    };
}

Items derby_horses(Random& random) {
    static std::vector<std::string> const horses = {
        "Gold Rush", "Lucky Star",      "Hot Shot",       "Big Ben",    "California Classic", "Whirl Win",
        "Eureka",    "Gorgeous George", "Winning Spirit", "Solid Gold", "Money Bags",         "Lucky Charms"};
    std::vector<int> order(horses.size());
    std::iota(order.begin(), order.end(), 0);
    Items items;
    for (int i = 0; i < 3; ++i) {
        std::swap(order[std::size_t(i)], order[std::size_t(random.between(i, int(order.size()) - 1))]);
        int horse = order[std::size_t(i)];
        items.push_back(two_digits(horse + 1) + " " + horses[std::size_t(horse)]);
    }
    return items;
}

Items birthday(Random& random) {
    static int const month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = random.between(1, 12);
    int day = random.between(1, month_days[month - 1]);
    return {two_digits(month), two_digits(day), two_digits(random.between(0, 99))};
}

Items lucky_lines(Random& random) {
    Items items;
    for (int line = 0; line < 8; ++line)
        items.push_back(two_digits(line * 5 + random.between(1, 5)));
    return items;
}

ExtraValue ball(int low, int high) {
    return [=](Random& random, Items const&) { return two_digits(random.between(low, high)); };
}

ExtraValue bonus_ball(int pool) {
    return [pool](Random& random, Items const& items) {
        for (;;) {
            std::string ball = two_digits(random.between(1, pool));
            if (std::find(items.begin(), items.end(), ball) == items.end())
                return ball;
        }
    };
}

ExtraValue digit_ball() {
    return [](Random& random, Items const&) { return std::to_string(random.between(0, 9)); };
}

ExtraValue one_of(std::vector<std::string> values) {
    return [values = std::move(values)](Random& random, Items const&) { return random.pick(values); };
}

ExtraValue digit_sum() {
    return [](Random&, Items const& items) {
        int sum = 0;
        for (auto const& item : items)
            sum += std::atoi(item.c_str());
        return std::to_string(sum);
    };
}

ExtraValue race_time() {
    return [](Random& random, Items const&) {
        return "1:" + std::to_string(random.between(40, 49)) + "." + two_digits(random.between(0, 99));
    };
}

bool draws_on(Game const& game, std::chrono::sys_days day) {
    if (game.weekdays.empty())
        return true;
    unsigned weekday = std::chrono::weekday(day).c_encoding();
    return std::find(game.weekdays.begin(), game.weekdays.end(), weekday) != game.weekdays.end();
}

std::chrono::sys_days draw_before(Game const& game, std::chrono::sys_days day) {
    do
        day -= std::chrono::days(1);
    while (!draws_on(game, day));
    return day;
}

std::chrono::sys_days draw_after(Game const& game, std::chrono::sys_days day) {
    do
        day += std::chrono::days(1);
    while (!draws_on(game, day));
    return day;
}

json feed_record(Game const& game, Draw const& draw, std::size_t index) {
    json record = {{"date", iso_date(draw.date)}, {"lastDrawNumbers", draw.numbers}};
    // The jackpot that goes with the draw, as its payouts and its jackpot answer give it.
    if (game.jackpot_base > 0)
        record["nextJackpot"] = index < draws_with_payouts ? std::to_string(draw.jackpot) : "";
    return record;
}

} // namespace server::sample
