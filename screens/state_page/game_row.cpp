#include "screens/state_page/game_row.h"

#include "app/context.h"
#include "data/draw_numbers.h"
#include "data/game_feed.h"
#include "data/jackpot.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "ui/page_helpers.h"

#include <cmath>
#include <string>
#include <vector>

namespace screens {

namespace {

using platform::Color;
using platform::Group;
using platform::Text;
using platform::TextOptions;

constexpr float ball_size = 44;
constexpr float card_width = 44, card_height = 57;
constexpr char title_font[] = "fonts/BebasNeueRegular.ttf";
constexpr char card_font[] = "fonts/CARD.tff";
constexpr int arrow_frame = 15;

Color const secondary = platform::grey(0.375f);
Color const red_rank = {0.843f, 0.322f, 0.255f};
Color const red_rank_shadow = {0.714f, 0.271f, 0.239f};

Color color_of(double r, double g, double b) {
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

Color first_color() {
    auto const& context = app::myapp();
    return color_of(context.firstR, context.firstG, context.firstB);
}

Color second_color() {
    auto const& context = app::myapp();
    return color_of(context.secondR, context.secondG, context.secondB);
}

std::shared_ptr<Text> add_text(Group* parent, std::string text, std::string font, float size, Color fill,
                               float x, float y) {
    auto object = platform::new_text(
        parent, TextOptions{.text = std::move(text), .font = std::move(font), .font_size = size}, x, y);
    object->set_fill_color(fill);
    return object;
}

std::shared_ptr<Text> add_embossed_text(Group* parent, std::string text, std::string font, float size,
                                        Color fill, float x, float y) {
    auto object = add_text(parent, std::move(text), std::move(font), size, fill, x, y);
    object->set_emboss({});
    return object;
}

// The limit counts characters, so a cut never splits one.
std::string shortened_title(std::string const& name) {
    auto limit = static_cast<long>(std::floor(platform::Engine::get().content_width() / 11)) - 3;
    long count = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        if (count == limit)
            cut = i;
        ++count;
    }
    return count > limit ? name.substr(0, cut) + "..." : name;
}

// Ball centres from the block's top-left corner: some counts break into lines, the rest stay on one.
platform::Point ball_center(std::size_t index, std::size_t count) {
    std::size_t per_line = count == 8                                  ? 4
                           : count == 10 || count == 20 || count == 22 ? 5
                           : count == 12                               ? 6
                                                                       : count;
    std::size_t line = index / per_line, column = index % per_line;
    float x = ball_size / 2 + ball_size * column;
    if (count == 22 && line == 4)
        x += 1.5f * ball_size; // the last pair sits centred under the lines of five
    return {x, ball_size * (line + 1) + 20};
}

void add_ball(Group& block, std::string const& colorName, std::string text, Color color,
              platform::Point center) {
    platform::new_image(&block, "images/" + colorName + "Ball.png", center.x, center.y, ball_size, ball_size);
    add_text(&block, std::move(text), app::myapp().fontBold, 18, color, center.x, center.y);
}

void add_balls(Group& block, std::vector<std::string> const& items, std::vector<std::string> const& parts,
               std::string const& gameId) {
    auto const& context = app::myapp();
    for (std::size_t i = 0; i < items.size(); ++i)
        add_ball(block, context.firstColorName, items[i], first_color(), ball_center(i, items.size()));
    if (data::has_bonus_ball(gameId) && parts.size() >= 2)
        add_ball(block, context.secondColorName, data::value_of(parts[1]), second_color(),
                 {ball_size * items.size() + ball_size / 2, ball_size + 20});
}

void add_cards(Group& block, std::vector<std::string> const& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto card = data::card_of(items[i]);
        float x = ball_size / 1.5f + ball_size * i, y = 80;
        platform::new_image(&block, "images/" + card.suit + ".png", x, y, card_width, card_height);
        auto rank = add_embossed_text(&block, card.rank, card_font, 24,
                                      card.red ? red_rank : platform::grey(0.2f), x, y - card_width / 3);
        if (card.red)
            rank->set_emboss({red_rank, red_rank_shadow});
        else
            rank->set_emboss({platform::white(), platform::black()});
    }
}

// The "CA3" lines, not yet placed: their heights decide where the jackpot goes before they are drawn.
std::vector<std::shared_ptr<Text>> make_text_lines(std::vector<std::string> const& parts,
                                                   std::vector<std::string> const& items) {
    std::vector<std::shared_ptr<Text>> lines;
    for (auto& line : data::text_lines(parts, items)) {
        bool second_part = lines.size() == items.size();
        lines.push_back(add_text(nullptr, std::move(line), app::myapp().font, 18,
                                 second_part ? secondary : first_color(), 0, 0));
    }
    return lines;
}

void show_jackpot(Group& row, std::string const& amount, float center_x, float y) {
    auto text = add_embossed_text(&row, amount, app::myapp().font, 28, second_color(), center_x + 12, y);
    float size = text->height();
    platform::new_image(&row, "images/jackpotIcon.png", center_x - text->width() / 2, y, size, size);
}

// Lines stacked from the running position, each directly under the one before.
class LowerLines {
public:
    LowerLines(Group& row, float top, float shift) : m_row(row), m_r(top), m_shift(shift) {}

    void add(std::shared_ptr<Text> const& text, bool shifted = true) {
        text->set_anchor(0.5f, 0);
        text->set_y(m_r + (shifted ? m_shift : 0));
        m_r += text->height();
    }
    void add_separator(float width) {
        auto line = platform::new_line(&m_row, {width / 5, 0}, {width * 4 / 5, 0});
        line->set_stroke_color(platform::grey(0.1f));
        line->set_alpha(0.1f);
        line->set_y(m_r + m_shift + line->stroke_width() / 2);
        m_r += line->stroke_width() + 20;
    }

private:
    Group& m_row;
    float m_r;
    float m_shift;
};

} // namespace

float game_row_height(data::Game const& game) {
    auto const& numbers = game.lastdraw_numbers;
    float height = 90 + 50 * static_cast<float>(data::parts(numbers).size());
    if (game.jackpot && !data::has_bonus_ball(game.game_id))
        height += 90;
    auto pieces = ui::split(numbers, '-').size();
    if (pieces >= 22)
        return 300;
    if (pieces >= 20)
        return 250;
    if (pieces > 7)
        return 190;
    return height;
}

void draw_game_row(std::shared_ptr<Group> const& row, data::Game const& game, float row_width,
                   float row_height) {
    auto const& context = app::myapp();
    float center_x = row_width / 2;
    bool has_jackpot = game.jackpot.has_value();
    auto parts = data::catalogue_parts(game);
    auto items = data::items(parts.empty() ? std::string() : parts[0], game.game_id);
    auto layout = data::layout_of(game.game_id, items);
    auto text_lines = layout == data::DrawLayout::lines ? make_text_lines(parts, items)
                                                        : std::vector<std::shared_ptr<Text>>{};
    float lines_height = 0;
    for (auto const& line : text_lines)
        lines_height += line->height();

    data::prefetch_feed(game.game_id);

    auto title = add_embossed_text(row.get(), shortened_title(game.game_name), title_font, 30, first_color(),
                                   center_x, 22);

    auto lastDate = data::year_month_day(game.lastdraw_date);
    auto date =
        add_text(row.get(), data::display_date(lastDate), context.fontBold, 18, secondary, center_x, 45);

    float jackpot_y = date->y() + 30;
    if (game.game_id == "CA3" && parts.size() >= 2)
        jackpot_y += lines_height + 5;
    data::request_jackpot(game.game_id, lastDate,
                          [weak = std::weak_ptr<Group>(row), center_x, jackpot_y](std::string const& body) {
                              auto row = weak.lock();
                              if (row && !row->is_removed())
                                  show_jackpot(*row, ui::formatMoney(ui::tonumber(body)), center_x,
                                               jackpot_y);
                          });

    auto block = platform::new_group(row.get());
    float block_top = layout == data::DrawLayout::cards   ? 10
                      : layout == data::DrawLayout::lines ? 0
                      : has_jackpot                       ? 50
                                                          : 20;
    float r = 0;
    switch (layout) {
    case data::DrawLayout::lines:
        for (std::size_t i = 0; i < text_lines.size(); ++i) {
            text_lines[i]->set_y(50 + 20 * static_cast<float>(i + 1));
            block->insert(text_lines[i]);
        }
        r = lines_height + title->height() + 45;
        break;
    case data::DrawLayout::cards:
        add_cards(*block, items);
        r = 80 + title->height() + 15;
        break;
    case data::DrawLayout::balls:
        add_balls(*block, items, parts, game.game_id);
        r = title->height() + date->height() + block->height() + 20;
        break;
    }
    block->set_position(center_x - block->local_children_bounds().center().x, block_top);

    LowerLines lower(*row, r, has_jackpot ? 20 : 0);
    if (layout != data::DrawLayout::lines) {
        std::size_t first_extra = data::has_bonus_ball(game.game_id) ? 2 : 1;
        for (std::size_t i = first_extra; i < parts.size(); ++i)
            lower.add(add_text(row.get(), parts[i], title_font, 20, secondary, center_x, 0));
    }
    if (data::has_date_items(game.game_id))
        lower.add(add_text(row.get(), data::dateCaption, context.font, 20, secondary, center_x, 0), false);
    if (has_jackpot)
        lower.add_separator(row_width);
    lower.add(add_text(row.get(),
                       "Next Draw Date: " + data::display_date(data::year_month_day(game.nextdraw_date)),
                       context.fontBold, 16, secondary, center_x, 0));
    if (has_jackpot)
        lower.add(add_embossed_text(row.get(),
                                    "Next Jackpot: " + ui::formatMoney(ui::tonumber(*game.jackpot)),
                                    context.font, 20, second_color(), center_x, 0));

    if (context.icons)
        platform::new_image(row.get(), context.icons, arrow_frame, row_width - 20, row_height / 2, 40, 40);
}

} // namespace screens
