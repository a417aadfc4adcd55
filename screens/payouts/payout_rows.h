#pragma once

#include "data/payouts.h"
#include "platform/draw/group.h"
#include "platform/widgets/table_view.h"

#include <memory>
#include <string>

namespace screens {

inline constexpr float payout_row_height = 38;
inline constexpr char payouts_not_available[] = "Payout information is not avaialble at this time.";

// The rows of the overlay: the not-available record alone when nothing was read, else the records with
// the header that the first record's members call for in front.
data::PayoutList payout_rows(data::PayoutList read);

// Section rows (the first row and the category records) and the others differ in colours; the row of
// the record a saved line won stands in its pressed colour.
platform::RowSpec payout_row_spec(bool category, bool won = false);

// Draws a record's texts into its row's group (origin at the row's top-left corner), centred on the row's
// height. list_width is the popup's width, content_width the screen's. A won record's match begins with a
// check mark.
void draw_payout_row(platform::Group& row, data::Payout const& record, bool category, float list_width,
                     float content_width, bool won = false, float row_height = payout_row_height);

// A record's row height: payout_row_height, or where a wrapped text is taller, its height and a margin
// above and below it.
float payout_row_height_of(data::Payout const& record, bool category, float list_width, float content_width,
                           bool won = false);

} // namespace screens
