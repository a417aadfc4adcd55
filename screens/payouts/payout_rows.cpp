#include "screens/payouts/payout_rows.h"

#include "platform/draw/display.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace screens {

namespace {

constexpr float text_size = 12;
constexpr float check_size = 12;
// The least room between a cut prize and the third column.
constexpr float column_gap = 6;
// Between a text that wraps and its row's top or bottom edge.
constexpr float row_margin = 5;
// A text alone in its row keeps off the popup's edges.
constexpr float lone_margin = 10;

} // namespace

data::PayoutList payout_rows(data::PayoutList read) {
    if (read.empty())
        return {data::Payout{.prize = std::string(payouts_not_available)}};
    auto const& first = read.front();
    if (!first.match || !first.prize)
        return read;
    data::Payout header{.match = std::string("Match"), .prize = std::string("Prize")};
    if (first.num_winners)
        header.num_winners = std::string("Winners");
    else if (first.odds)
        header.odds = std::string("Odds");
    // The insertion moves the records, so first must not be used after it, and record 0 now stands
    // at row 1.
    read.insert(read.begin(), std::move(header));
    return read;
}

platform::RowSpec payout_row_spec(bool category, bool won) {
    platform::RowSpec row;
    row.height = payout_row_height;
    row.is_category = category;
    // Opaque: the header row stays pinned over the rows that scroll beneath it.
    if (category)
        row.row_color = {platform::grey(220 / 255.0f), platform::grey(220 / 255.0f)};
    else
        row.row_color = {platform::grey((won ? 240 : 250) / 255.0f), platform::grey(240 / 255.0f)};
    row.line_color = platform::grey(215 / 255.0f);
    return row;
}

void draw_payout_row(platform::Group& row, data::Payout const& record, bool category, float list_width,
                     float content_width, bool won, float row_height) {
    auto fill = category ? platform::black() : platform::black(0.6f);
    enum class Fit { wrap, one_line };
    auto add = [&](std::string text, float x, float width, Fit fit) {
        platform::TextOptions options{.text = std::move(text), .font_size = text_size};
        (fit == Fit::wrap ? options.width : options.one_line_width) = width;
        auto shown = platform::new_text(&row, std::move(options), x, row_height / 2);
        shown->set_anchor(0, 0.5f);
        shown->set_fill_color(fill);
    };
    float prize_column = content_width / 2.5f, third_column = content_width * 2 / 3;
    // The third column is a quarter of the popup wide, which leaves it a margin before the popup's edge.
    float third_width = std::min(list_width / 4, list_width - third_column);
    float match_x = 10;
    if (won) {
        platform::new_image(&row, "images/check.png", match_x + check_size / 2, row_height / 2, check_size,
                            check_size);
        match_x += check_size + 2;
    }
    if (record.match)
        add(data::payout_text(*record.match), match_x, list_width / 2.7f - (match_x - 10), Fit::wrap);
    if (record.prize) {
        auto prize = data::prize_text(*record.prize, data::CashValue::shown);
        // A jackpot with its cash value wraps rather than lose the cash value to the cut.
        bool has_cash = prize.find(", cash ") != std::string::npos;
        if (record.match || record.odds || record.num_winners)
            add(std::move(prize), prize_column,
                std::min(list_width / 3, third_column - prize_column - column_gap),
                has_cash ? Fit::wrap : Fit::one_line);
        else
            add(std::move(prize), lone_margin, list_width - 2 * lone_margin, Fit::one_line);
    }
    if (record.num_winners)
        add(data::winners_text(*record.num_winners), third_column, third_width, Fit::wrap);
    if (record.odds)
        add(data::payout_text(*record.odds), third_column, third_width, Fit::wrap);
}

float payout_row_height_of(data::Payout const& record, bool category, float list_width, float content_width,
                           bool won) {
    auto scratch = std::make_shared<platform::Group>();
    draw_payout_row(*scratch, record, category, list_width, content_width, won);
    float tallest = 0;
    for (auto const& child : scratch->children())
        tallest = std::max(tallest, child->content_bounds().height());
    return std::max(payout_row_height, std::ceil(tallest + 2 * row_margin));
}

} // namespace screens
