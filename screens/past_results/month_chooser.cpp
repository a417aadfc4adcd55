#include "screens/past_results/month_chooser.h"

#include "app/context.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "screens/my_numbers/pad_key.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float panel_height = 300;
constexpr char const* month_keys[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

MonthChooser::MonthChooser(platform::Group& view, float top, int first_year, int last_year, int shown_year)
    : m_first_year(first_year), m_last_year(std::max(first_year, last_year)),
      m_year(std::clamp(shown_year, first_year, std::max(first_year, last_year))) {
    float width = platform::Engine::get().content_width();
    float panel_width = width - 20;
    m_group = new_pad_frame(view, top, panel_height, "Go to Date", top + 20);
    float year_y = top + 60;
    m_shown = platform::new_text(
        m_group.get(), {.text = std::to_string(m_year), .font = app::myapp().fontBold, .font_size = 22},
        width / 2, year_y);
    m_shown->set_fill_color(platform::grey(0.2f));
    float arrow_width = 60;
    add_pad_key(*m_group, "<", 10 + arrow_width / 2 + 10, year_y, arrow_width, [this] { step(-1); });
    add_pad_key(*m_group, ">", width - 10 - arrow_width / 2 - 10, year_y, arrow_width, [this] { step(1); });

    float key_width = (panel_width - 5 * pad_key_gap) / 4;
    float first_row = year_y + pad_row_step + 4;
    for (int month = 1; month <= 12; ++month) {
        int column = (month - 1) % 4, row = (month - 1) / 4;
        float x = 10 + pad_key_gap + key_width / 2 + float(column) * (key_width + pad_key_gap);
        add_pad_key(*m_group, month_keys[month - 1], x, first_row + float(row) * pad_row_step, key_width,
                    [this, month] {
                        if (on_choose)
                            on_choose(m_year, month);
                    });
    }
    add_pad_key(*m_group, "Cancel", width / 2, first_row + 3 * pad_row_step + 4, half_key_width(panel_width),
                [this] {
                    if (on_cancel)
                        on_cancel();
                });
}

MonthChooser::~MonthChooser() {
    if (!m_group->is_removed())
        m_group->remove_self();
}

void MonthChooser::step(int years) {
    m_year = std::clamp(m_year + years, m_first_year, m_last_year);
    m_shown->set_text(std::to_string(m_year));
}

} // namespace screens
