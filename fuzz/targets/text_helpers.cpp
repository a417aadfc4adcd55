// The text helpers on any text: dates, amounts, fields, and the draw numbers text read for every layout.
#include "data/catalogue.h"
#include "data/draw_numbers.h"
#include "fuzz/support/fuzz_engine.h"
#include "ui/page_helpers.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size) {
    auto text = fuzzing::text_of(data, size);
    ui::datetotime(text);
    data::display_date(text);
    data::year_month_day(text);
    ui::formatMoney(text);
    if (size >= sizeof(double)) {
        double amount = 0;
        std::memcpy(&amount, data, sizeof amount);
        ui::formatMoney(amount);
    }
    for (char separator : {',', '-', '/'})
        ui::split(text, separator);

    data::Game game;
    game.lastdraw_numbers = std::string(text);
    game.extraName = "Bonus";
    game.extraNumbers = std::string(text);
    auto parts = data::catalogue_parts(game);
    for (auto const& part : parts) {
        data::label_of(part);
        data::value_of(part);
        data::is_extra_info(part);
    }
    for (char const* gameId : {"NY5", "OR4", "CA3"}) {
        auto items = data::items(parts.empty() ? std::string() : parts[0], gameId);
        data::layout_of(gameId, items);
        for (auto const& item : items)
            data::card_of(item);
        data::text_lines(parts, items);
    }
    return 0;
}
