#include "screens/payouts/payout_rows.h"

#include "platform/display.h"

namespace screens {

namespace {

constexpr float text_size = 12;
constexpr float check_size = 12;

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
    read.insert(read.begin(), std::move(header));
    return read;
}

platform::RowSpec payout_row_spec(bool category, bool won) {
    platform::RowSpec row;
    row.height = payout_row_height;
    row.is_category = category;
    if (category)
        row.row_color = {platform::grey(220 / 255.0f, 0.9f), platform::grey(220 / 255.0f, 0.9f)};
    else
        row.row_color = {platform::grey((won ? 240 : 250) / 255.0f), platform::grey(240 / 255.0f)};
    row.line_color = platform::grey(215 / 255.0f);
    return row;
}

void draw_payout_row(platform::Group& row, data::Payout const& record, bool category, float list_width,
                     float content_width, bool won) {
    auto fill = category ? platform::black() : platform::black(0.6f);
    // Wrapped to width, or on one line when width is 0.
    auto add = [&](std::string text, float x, float width) {
        auto shown =
            platform::new_text(&row, {.text = std::move(text), .font_size = text_size, .width = width}, x,
                               payout_row_height / 2);
        shown->set_anchor(0, 0.5f);
        shown->set_fill_color(fill);
    };
    float third_column = content_width * 2 / 3;
    float match_x = 10;
    if (won) {
        platform::new_image(&row, "images/check.png", match_x + check_size / 2, payout_row_height / 2,
                            check_size, check_size);
        match_x += check_size + 2;
    }
    if (record.match)
        add(data::payout_text(*record.match), match_x, list_width / 2.7f - (match_x - 10));
    if (record.prize) {
        if (record.match || record.odds || record.num_winners)
            add(data::prize_text(*record.prize), content_width / 2.5f, list_width / 3);
        else
            add(data::prize_text(*record.prize), 0, 0);
    }
    if (record.num_winners)
        add(data::payout_text(*record.num_winners), third_column, list_width / 4);
    if (record.odds)
        add(data::payout_text(*record.odds), third_column, 0);
}

} // namespace screens
