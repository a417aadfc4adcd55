#include "screens/my_numbers/date_pad.h"

#include "app/context.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "screens/my_numbers/pad_key.h"
#include "screens/rows/row_items.h"

namespace screens {

namespace {
constexpr float panel_height = 330;
} // namespace

DatePad::DatePad(platform::Group& view, float top) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width();
    float panel_width = width - 20;
    m_group = new_pad_frame(view, top, panel_height, "Check Against a Date", top + 20);
    auto const& context = app::myapp();
    m_shown = platform::new_text(m_group.get(), {.text = "", .font = context.fontBold, .font_size = 22},
                                 width / 2, top + 52);
    m_shown->set_fill_color(platform::grey(0.2f));
    m_message = platform::new_text(m_group.get(), {.text = "", .font_size = 13}, width / 2, top + 80);
    m_message->set_fill_color(platform::Color{0.75f, 0.1f, 0.1f});

    float below = add_number_keys(
        *m_group, top + 100 + pad_key_height / 2, panel_width,
        [this](int digit) {
            m_entry.type_digit(digit);
            changed();
        },
        [this] {
            m_entry.erase();
            changed();
        });
    float wide = half_key_width(panel_width);
    add_pad_key(*m_group, "Cancel", half_key_x(panel_width, false), below + 4, wide, [this] {
        if (on_cancel)
            on_cancel();
    });
    add_pad_key(*m_group, "Check", half_key_x(panel_width, true), below + 4, wide, [this] { check(); });
    draw_entry();
}

DatePad::~DatePad() {
    close();
}

void DatePad::close() {
    if (!m_group->is_removed())
        m_group->remove_self();
}

bool DatePad::on_key(platform::KeyEvent const& event) {
    return pad_key_event(event, {.digit =
                                     [this](int digit) {
                                         m_entry.type_digit(digit);
                                         changed();
                                     },
                                 .erase =
                                     [this] {
                                         m_entry.erase();
                                         changed();
                                     },
                                 .enter = [this] { check(); },
                                 .back =
                                     [this] {
                                         if (on_cancel)
                                             on_cancel();
                                     }});
}

void DatePad::check() {
    auto date = m_entry.date();
    if (!date) {
        m_message->set_text("Enter the month, day and year of a draw.");
        platform::Engine::get().announce(m_message->text());
        return;
    }
    if (on_check)
        on_check(*date);
}

void DatePad::changed() {
    draw_entry();
    // The digits typed so far, without the blanks still to fill ("12/0", not "12/0_/____").
    auto shown = m_entry.shown();
    auto end = shown.find_last_not_of("_/");
    platform::Engine::get().announce(end == std::string::npos ? "No date" : shown.substr(0, end + 1));
}

void DatePad::draw_entry() {
    m_message->set_text("");
    m_shown->set_text(m_entry.shown());
}

} // namespace screens
