/*
 * Draws a drum's tallies as a bar chart and as lines of text into a group that the caller
 * provides. A running y goes from top to bottom through the drawing functions: each takes the top,
 * moves it past what it has drawn and returns it for the next. The charts come first, then the
 * tables, with the bonus drum following the main one in both if there is one. Nothing is kept
 * between calls.
 */
#include "screens/statistics/number_chart.h"

#include "app/context.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "screens/rows/row_items.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float margin = 12;
constexpr float label_height = 14;
constexpr float table_row_height = 20;
platform::Color const least_color{0.8f, 0.15f, 0.15f};

} // namespace

// Numbers that tie are all listed and share one count. If the drum marks no number as most or
// least, the line reads "all alike" and leaves the count out. A count of 1 is written "(once)", 25
// as "(25 times)".
std::string ends_text(data::DrumTallies const& drum, bool least) {
    std::string text = least ? "Least drawn: " : "Most drawn: ";
    int count = least ? drum.least : drum.most;
    std::string numbers;
    for (auto const& tally : drum.numbers)
        if (least ? drum.is_least(tally) : drum.is_most(tally))
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(tally.number);
    if (numbers.empty())
        return text + "all alike";
    return text + numbers + " (" + (count == 1 ? std::string("once") : std::to_string(count) + " times") +
           ")";
}

float draw_number_chart(platform::Group& group, data::DrumTallies const& drum, std::string const& title,
                        float y, float width) {
    auto const& context = app::myapp();
    auto heading = platform::new_text(&group, {.text = title, .font = context.fontBold, .font_size = 16},
                                      margin, y + 10);
    heading->set_anchor(0, 0.5f);
    heading->set_fill_color(first_color());
    y += 24;
    float chart_width = width - 2 * margin;
    // A drum without numbers gets a slot of 0, which avoids a division by zero; the loop below
    // then draws nothing.
    float slot = drum.numbers.empty() ? 0 : chart_width / float(drum.numbers.size());
    float baseline = y + number_chart_height;
    auto base = platform::new_rect(&group, width / 2, baseline + 0.5f, chart_width, 1);
    base->set_fill(platform::grey(0.6f));
    for (std::size_t i = 0; i < drum.numbers.size(); ++i) {
        auto const& tally = drum.numbers[i];
        float x = margin + slot * (float(i) + 0.5f);
        // A number that was not drawn gets no bar. The second test keeps the division below from a
        // zero maximum.
        if (tally.drawn > 0 && drum.most > 0) {
            // The most drawn number fills the full 150 units. With a maximum of 25, a number drawn
            // 10 times gets 60, and since a rectangle is placed by its centre it sits 30 above the
            // baseline.
            float bar = number_chart_height * float(tally.drawn) / float(drum.most);
            // Leaves a gap of one unit between bars, but keeps them at least one unit wide when
            // many numbers make the slots narrow.
            auto rect = platform::new_rect(&group, x, baseline - bar / 2, std::max(1.0f, slot - 1), bar);
            rect->set_fill(drum.is_most(tally)    ? first_color()
                           : drum.is_least(tally) ? least_color
                                                  : platform::grey(0.65f));
        }
        // The first number and every tenth after it are named.
        if (i == 0 || tally.number % 10 == 0) {
            auto label = platform::new_text(&group, {.text = std::to_string(tally.number), .font_size = 10},
                                            x, baseline + label_height / 2 + 2);
            label->set_fill_color(platform::grey(0.3f));
        }
    }
    y = baseline + label_height + 10;
    for (bool least : {false, true}) {
        auto line = platform::new_text(&group, {.text = ends_text(drum, least), .font_size = 13}, margin, y);
        line->set_anchor(0, 0.5f);
        line->set_fill_color(least ? least_color : first_color());
        y += 18;
    }
    return y + 6;
}

float draw_statistics(platform::Group& group, data::NumberStatistics const& statistics,
                      std::string const& bonus_name, float y, float width) {
    y = draw_number_chart(group, statistics.main, "Numbers", y, width);
    if (statistics.bonus)
        y = draw_number_chart(group, *statistics.bonus, bonus_name, y, width);
    // Captures y by reference, so each call draws at the current height; the callers move y on
    // themselves.
    auto text = [&](std::string const& said, float size, platform::Color color) {
        auto shown = platform::new_text(
            &group, {.text = said, .font_size = size, .width = width - 2 * margin}, margin, y);
        shown->set_anchor(0, 0);
        shown->set_fill_color(color);
        return shown;
    };
    auto table = [&](data::DrumTallies const& drum, std::string const& heading) {
        // The heading may wrap in a narrow width, so its measured height is used, while the rows
        // below advance by a fixed step.
        y += text(heading, 15, first_color())->height() + 4;
        for (auto const& tally : drum.numbers) {
            bool marked = drum.is_most(tally) || drum.is_least(tally);
            text(tally.text(), 13, marked ? first_color() : platform::grey(0.25f))
                ->set_accessible("text", tally.text());
            y += table_row_height;
        }
        y += 8;
    };
    table(statistics.main, "Numbers, number by number");
    if (statistics.bonus)
        table(*statistics.bonus, bonus_name + ", number by number");
    return y;
}

} // namespace screens
