#include "screens/my_numbers/entry_pad.h"

#include "app/context.h"
#include "data/endpoints.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "screens/my_numbers/pad_key.h"
#include "screens/rows/row_items.h"

namespace screens {

namespace {

constexpr float ball_size = 32;
constexpr float key_height = pad_key_height;
constexpr float panel_height = 350;
constexpr float option_font_size = 14;
constexpr float row_step = pad_row_step;

} // namespace

EntryPad::EntryPad(platform::Group& view, float top, data::TicketRule rule,
                   std::optional<std::string> latest_draw)
    : m_entry(std::move(rule)), m_latest_draw(std::move(latest_draw)) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width();
    auto const& line_rule = m_entry.rule();
    bool has_play = line_rule.kind == data::TicketKind::digits && !line_rule.plays.empty();
    bool has_option = !line_rule.option_name.empty();
    // One row for Quick Pick and the draws, one more for the play or the option where there is one.
    int option_rows = 1 + ((has_play || has_option) ? 1 : 0);
    float extra_height = float(option_rows) * row_step;
    float panel_width = width - 20;
    // Under a game's rules the pad says what a line is, and everything below moves down to make room.
    float said = line_rule.from_rules ? 14 : 0;
    m_group =
        new_pad_frame(view, top, panel_height + extra_height + said, "Add Numbers", top + 20 - said / 2);
    // Under a game's rules the pad says what a line is, with the bonus by its own name.
    if (line_rule.from_rules) {
        auto prompt = platform::new_text(
            m_group.get(),
            {.text = data::entry_prompt(line_rule), .font_size = 12, .width = panel_width - 20}, width / 2,
            top + 38);
        prompt->set_fill_color(row_grey);
    }

    m_balls_y = top + 62;
    m_balls = platform::new_group(m_group.get());
    m_message = platform::new_text(m_group.get(), {.text = "", .font_size = 13}, width / 2, top + 92);
    m_message->set_fill_color(platform::Color{0.75f, 0.1f, 0.1f});

    float first_option_row = add_number_keys(
        *m_group, top + 112 + key_height / 2, panel_width,
        [this](int digit) {
            m_entry.type_digit(digit);
            changed();
        },
        [this] {
            m_entry.erase();
            changed();
        },
        [this] {
            m_entry.next();
            changed();
        });
    auto row_y = [&](int row) { return first_option_row + float(row - 4) * row_step; };
    float wide = half_key_width(panel_width);
    float left_x = half_key_x(panel_width, false), right_x = half_key_x(panel_width, true);
    add_key(
        "Quick Pick", left_x, row_y(4), wide,
        [this] {
            m_entry.quick_pick(m_random);
            changed();
        },
        option_font_size);
    m_draws_key = add_key(
        draws_label(), right_x, row_y(4), wide,
        [this] {
            m_entry.next_draws();
            m_draws_key->set_text(draws_label());
        },
        option_font_size);
    if (has_play)
        m_play_key = add_key(
            "Play: " + m_entry.play(), left_x, row_y(5), wide,
            [this] {
                m_entry.next_play();
                m_play_key->set_text("Play: " + m_entry.play());
            },
            option_font_size);
    if (has_option) {
        auto option_label = [this] {
            return m_entry.rule().option_name + (m_entry.multiplier() ? ": On" : ": Off");
        };
        m_option_key = add_key(
            option_label(), has_play ? right_x : left_x, row_y(5), wide,
            [this, option_label] {
                m_entry.toggle_multiplier();
                m_option_key->set_text(option_label());
            },
            option_font_size);
    }
    float last_row = row_y(4) + extra_height + 4;
    add_key("Cancel", left_x, last_row, wide, [this] {
        if (on_cancel)
            on_cancel();
    });
    add_key("Save", right_x, last_row, wide, [this] { save(); });
    draw_entry();
}

EntryPad::~EntryPad() {
    close();
}

void EntryPad::close() {
    if (!m_group->is_removed())
        m_group->remove_self();
}

std::string EntryPad::draws_label() const {
    static char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    switch (m_entry.draws()) {
    case TicketEntry::Draws::last:
        if (m_latest_draw && data::is_draw_date(*m_latest_draw)) {
            int month = std::stoi(m_latest_draw->substr(5, 2)), day = std::stoi(m_latest_draw->substr(8, 2));
            if (month >= 1 && month <= 12)
                return std::string("Draw of ") + months[month - 1] + " " + std::to_string(day);
        }
        return "Last Draw";
    case TicketEntry::Draws::next:
        return "Next Draw";
    case TicketEntry::Draws::every:
        break;
    }
    return "Every Draw";
}

std::shared_ptr<platform::Text> EntryPad::add_key(std::string const& label, float x, float y, float width,
                                                  std::function<void()> action, float font_size) {
    return add_pad_key(*m_group, label, x, y, width, std::move(action), font_size);
}

bool EntryPad::on_key(platform::KeyEvent const& event) {
    return pad_key_event(event, {.digit =
                                     [this](int digit) {
                                         m_entry.type_digit(digit);
                                         changed();
                                     },
                                 .next =
                                     [this] {
                                         m_entry.next();
                                         changed();
                                     },
                                 .erase =
                                     [this] {
                                         m_entry.erase();
                                         changed();
                                     },
                                 .enter = [this] { save(); },
                                 .back =
                                     [this] {
                                         if (on_cancel)
                                             on_cancel();
                                     }});
}

void EntryPad::save() {
    auto line = m_entry.line(m_latest_draw);
    if (auto problem = data::line_problem(m_entry.rule(), line)) {
        m_message->set_text(*problem);
        platform::Engine::get().announce(*problem);
        return;
    }
    if (on_save)
        on_save(line);
}

void EntryPad::changed() {
    draw_entry();
    // A reader hears what a sighted user sees change: the refusal, else the numbers so far.
    auto refusal = m_entry.refusal();
    std::string spoken;
    for (auto const& number : m_entry.shown())
        spoken += (spoken.empty() ? "" : " ") + number;
    auto const& said = refusal ? *refusal : spoken;
    platform::Engine::get().announce(said.empty() ? "No numbers" : said);
}

void EntryPad::draw_entry() {
    m_message->set_text(m_entry.refusal().value_or(""));
    m_balls->remove_all();
    auto const shown = m_entry.shown();
    auto const& context = app::myapp();
    float width = platform::Engine::get().content_width();
    float first_x = width / 2 - ball_size * float(shown.size()) / 2 + ball_size / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        bool bonus = m_entry.is_bonus(i);
        float x = first_x + ball_size * float(i);
        platform::new_image(m_balls.get(),
                            "images/" + (bonus ? context.secondColorName : context.firstColorName) +
                                "Ball.png",
                            x, m_balls_y, ball_size, ball_size);
        auto text = platform::new_text(
            m_balls.get(), {.text = shown[i], .font = context.fontBold, .font_size = 14}, x, m_balls_y);
        text->set_fill_color(bonus ? second_color() : first_color());
    }
}

} // namespace screens
