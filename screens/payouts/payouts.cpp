#include "screens/payouts/payouts.h"

#include "app/context.h"
#include "data/json_fields.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/button.h"
#include "screens/payouts/payout_rows.h"
#include "screens/payouts/payouts_host.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

// A row out of view as a reader hears it: its texts in the order they are drawn.
std::string spoken_row(data::Payout const& record) {
    std::string spoken;
    auto add = [&](std::string text) { spoken += (spoken.empty() ? "" : ", ") + text; };
    if (record.match)
        add(data::payout_text(*record.match));
    if (record.prize)
        add(data::prize_text(*record.prize));
    if (record.num_winners)
        add(data::payout_text(*record.num_winners));
    if (record.odds)
        add(data::payout_text(*record.odds));
    return spoken;
}

constexpr float max_list_height = 320;
constexpr float title_bar_height = 32;
constexpr float close_size = 30;
// The backing frames the title bar and the list with a narrow white border.
constexpr float backing_scale = 1.0125f;

platform::Color first_color() {
    auto const& context = app::myapp();
    return {float(context.firstR), float(context.firstG), float(context.firstB)};
}

} // namespace

void Payouts::create(platform::SceneEvent const& event) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();
    float popup_width = 0.9f * (width + 2 * std::abs(engine.screen_origin_x()));
    platform::Group* view = this->view();

    auto read = data::open_payouts(data::text_member(event.params, "gameID").value_or(""),
                                   data::text_member(event.params, "date").value_or(""));
    std::size_t read_count = read.size();
    m_rows = payout_rows(std::move(read));
    bool has_header = read_count > 0 && m_rows.size() > read_count;
    // The record a saved line won, by its place in the file; the rows may have a header in front.
    m_won_row.reset();
    if (auto won = data::integer_member(event.params, "wonRecord");
        won && *won >= 0 && std::size_t(*won) < read_count)
        m_won_row = std::size_t(*won) + (m_rows.size() - read_count);
    std::string title = data::text_member(event.params, "pageTitle").value_or("");
    view->set_accessible("dialog", title);

    m_row_heights.clear();
    float rows_height = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_row_heights.push_back(payout_row_height_of(m_rows[i], i == 0 || m_rows[i].category, popup_width,
                                                     width, m_won_row == i));
        rows_height += m_row_heights.back();
    }
    float list_height = std::min(rows_height, max_list_height);
    float centre_x = width / 2, centre_y = height / 2;
    float list_top = centre_y - list_height / 2;
    float title_y = list_top - title_bar_height / 2;

    m_dismiss = platform::new_rect(view, centre_x, centre_y, width, height);
    m_dismiss->set_alpha(0);
    m_dismiss->set_hit_testable(true);
    m_dismiss->on_tap = [this](platform::TapEvent const&) { return close(); };

    m_backing =
        platform::new_rect(view, centre_x, centre_y - title_bar_height / 2, backing_scale * popup_width,
                           backing_scale * (list_height + title_bar_height));

    platform::TableViewOptions list_options;
    list_options.left = centre_x - popup_width / 2;
    list_options.top = list_top;
    list_options.width = popup_width;
    list_options.height = list_height;
    list_options.hide_background = true;
    m_list = std::make_shared<platform::TableView>(list_options);
    m_list->set_accessible("table", title);
    m_list->on_row_render = [this, popup_width, width](platform::RowRenderEvent const& row_event) {
        auto row = row_event.row.lock();
        if (!row || row_event.index < 1 || row_event.index > int(m_rows.size()))
            return;
        auto const& record = m_rows[size_t(row_event.index - 1)];
        draw_payout_row(*row, record, row_event.index == 1 || record.category, popup_width, width,
                        m_won_row == std::size_t(row_event.index - 1),
                        m_row_heights[size_t(row_event.index - 1)]);
    };
    view->insert(m_list);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        auto entry = payout_row_spec(i == 0 || m_rows[i].category, m_won_row == i);
        entry.accessible_role = i == 0 && has_header ? "header" : "row";
        entry.accessible_name = spoken_row(m_rows[i]);
        entry.height = m_row_heights[i];
        m_list->insert_row(std::move(entry));
    }

    m_title_bar = platform::new_rect(view, centre_x, title_y, popup_width, title_bar_height);
    m_title_bar->set_fill(first_color());

    m_title = platform::new_text(view, {.text = title, .font_size = 14}, centre_x, title_y);

    m_close = platform::new_image(view, "images/close.png", centre_x + popup_width / 2 - close_size / 2,
                                  title_y, close_size, close_size);
    m_close->set_accessible("button", "Close");
    m_close->set_min_touch_size(platform::Button::min_touch_size);
    m_close->on_tap = [this](platform::TapEvent const&) { return close(); };
}

void Payouts::hide(platform::SceneEvent const& event) {
    if (event.phase != platform::ScenePhase::will)
        return;
    if (auto* host = dynamic_cast<PayoutsHost*>(event.parent))
        host->resumeGame();
}

bool Payouts::close() {
    // Removing the overlay frees this object: nothing of it may be touched after this.
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    scenes.remove_scene("payouts");
    return true;
}

} // namespace screens
