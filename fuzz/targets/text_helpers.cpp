// The text helpers on any text: dates, amounts, fields, and the draw numbers text read for every layout.
#include "data/text_helpers.h"
#include "data/catalogue.h"
#include "data/draw_record.h"
#include "fuzz/support/fuzz_engine.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size) {
    auto text = fuzzing::text_of(data, size);
    data::datetotime(text);
    data::display_date(text);
    data::year_month_day(text);
    data::formatMoney(text);
    if (size >= sizeof(double)) {
        double amount = 0;
        std::memcpy(&amount, data, sizeof amount);
        data::formatMoney(amount);
    }
    for (char separator : {',', '-', '/'})
        data::split(text, separator);

    data::Game game;
    game.lastdraw_numbers = std::string(text);
    game.extraName = "Bonus";
    game.extraNumbers = std::string(text);
    for (char const* gameId : {"NY5", "OR4", "CA3", "101"}) {
        game.game_id = gameId;
        data::read_draw(game);
        data::read_draw(data::Draw{{}, std::string(text), std::nullopt}, gameId);
    }
    return 0;
}
