#include "screens/game_page/draw_row.h"

#include "data/draw_numbers.h"
#include "data/location.h"
#include "data/payouts.h"
#include "ui/page_helpers.h"

namespace screens {

// Interim rows: the height rule and the two requests, nothing drawn yet.
float draw_row_height(data::Draw const& draw, std::string const& gameId) {
    auto parts = data::parts(draw.lastDrawNumbers);
    float height = 20 + 50 * float(parts.size());
    if (parts.size() > 1 && parts[1].find(data::extraInfo) != std::string::npos)
        height -= 50;
    auto pieces = ui::split(draw.lastDrawNumbers, '-').size();
    if (pieces >= 22)
        height = 330;
    else if (pieces >= 20)
        height = 280;
    else if (pieces >= 12)
        height = 170;
    else if (pieces >= 8)
        height = 120;
    if (draw.nextJackpot)
        height += 90;
    if (data::has_bonus_ball(gameId))
        height = 195;
    else if (gameId == "CA3")
        height = 200;
    return height;
}

void draw_draw_row(std::shared_ptr<platform::Group> const& row, data::Draw const& draw, int position,
                   int count, std::string const& gameId, float) {
    data::prefetch_payouts(gameId, draw.date);
    if (position > count)
        return;
    data::request_location(
        gameId, draw.date,
        [weak = std::weak_ptr<platform::Group>(row)](std::string const&) { (void)weak.lock(); });
}

} // namespace screens
