#include "screens/game_page/draw_row.h"

#include "app/context.h"
#include "data/draw_record.h"
#include "data/endpoints.h"
#include "screens/rows/tests/cached_rules.h"
#include "screens/rows/tests/changing_rows.h"
#include "screens/rows/tests/row_fixture.h"
#include "screens/rows/tests/served_rows.h"

#include <optional>

namespace {

using platform::Group;
using platform::Image;
using platform::Point;
using platform::Text;

// A draw of 5 March 2016.
data::Draw draw_of(std::string numbers, std::optional<std::string> nextJackpot = std::nullopt) {
    return {"2016-03-05", std::move(numbers), std::move(nextJackpot)};
}

std::string numbers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "-" : "") + std::to_string(i);
    return text;
}

bool is_item(Image const& image) {
    return image.asset() != "images/jackpotIcon.png";
}

class DrawRows : public rowtest::RowFixture {
protected:
    std::shared_ptr<Group> draw(data::Draw const& record, std::string const& gameId, int position = 1,
                                int count = 1, bool on_stage = true) {
        auto row = new_row(on_stage);
        screens::draw_draw_row(row, record, data::read_draw(record, gameId), position, count, gameId, 320);
        return row;
    }

    // The balls or cards in drawing order; they cover their texts.
    static std::vector<Image const*> items(Group const& row) {
        std::vector<Image const*> found;
        for (auto const* image : shown(row).images)
            if (is_item(*image))
                found.push_back(image);
        return found;
    }
    static platform::Bounds items_span(Group const& row) {
        auto all = items(row);
        if (all.empty())
            throw std::runtime_error("no items");
        auto span = bounds(row, *all.front());
        for (auto const* image : all)
            span = span.united(bounds(row, *image));
        return span;
    }
};

// The rows of the draws that the game page lists: the balls, cards and lines where they belong, the
// extras that show, the rule's height and the row's height.
TEST_F(DrawRows, RowCases) {
    struct Ball {
        Point at; // before centring: x from the group's left edge, y from the row's top
        std::string text;
        bool bonus = false;
    };
    auto line_of = [](std::vector<std::string> texts, float y, float first_x = 24) {
        std::vector<Ball> balls;
        for (std::size_t i = 0; i < texts.size(); ++i)
            balls.push_back({{first_x + 48 * float(i), y}, texts[i]});
        return balls;
    };
    auto joined = [](std::vector<std::vector<Ball>> lines) {
        std::vector<Ball> all;
        for (auto& line : lines)
            all.insert(all.end(), line.begin(), line.end());
        return all;
    };
    auto texts = [](int from, int to) {
        std::vector<std::string> all;
        for (int i = from; i <= to; ++i)
            all.push_back(std::to_string(i));
        return all;
    };
    auto with_bonus = line_of({"1", "2", "3", "4", "5", "12"}, 68);
    with_bonus.back().bonus = true;
    struct Case {
        std::string gameId;
        data::Draw draw;
        std::vector<Ball> balls;
        std::optional<std::string> extra_line;
        float rule;
        std::optional<float> height; // nothing: the row grows to its lowest element
    } const cases[] = {
        {"P3", draw_of("1-2-3"), line_of({"1", "2", "3"}, 68), std::nullopt, 70, std::nullopt},
        {"P7", draw_of(numbers(7)), line_of(texts(1, 7), 68), std::nullopt, 70, std::nullopt},
        {"K8", draw_of(numbers(8)), joined({line_of(texts(1, 4), 68), line_of(texts(5, 8), 116)}),
         std::nullopt, 120, std::nullopt},
        {"K8", draw_of(numbers(8), "1500000"), joined({line_of(texts(1, 4), 68), line_of(texts(5, 8), 116)}),
         std::nullopt, 210, 210},
        {"K10", draw_of(numbers(10)), joined({line_of(texts(1, 5), 68), line_of(texts(6, 10), 116)}),
         std::nullopt, 120, std::nullopt},
        {"K12", draw_of(numbers(12)), joined({line_of(texts(1, 6), 68), line_of(texts(7, 12), 116)}),
         std::nullopt, 170, std::nullopt},
        {"K20", draw_of(numbers(20)),
         joined({line_of(texts(1, 5), 68), line_of(texts(6, 10), 116), line_of(texts(11, 15), 164),
                 line_of(texts(16, 20), 212)}),
         std::nullopt, 280, 280},
        {"K22", draw_of(numbers(22)),
         joined({line_of(texts(1, 5), 68), line_of(texts(6, 10), 116), line_of(texts(11, 15), 164),
                 line_of(texts(16, 20), 212), line_of({"21", "22"}, 260, 96)}),
         std::nullopt, 330, 330},
        {"101", draw_of("1-2-3-4-5,Ball: 12,Multiplier: 2x"), with_bonus, "Multiplier: 2x", 195, 195},
        {"101", draw_of("1-2-3-4-5,Ball: 12,Multiplier: 2x", "1500000"), with_bonus, "Multiplier: 2x", 195,
         195},
        {"113", draw_of("1-2-3-4-5,Ball: 12"), with_bonus, std::nullopt, 195, 195},
        {"113", draw_of("1-2-3-4-5,12"), with_bonus, std::nullopt, 195, 195}, // no label: all value
        {"113", draw_of("1-2-3-4-5,extraInfo,Megaplier: 3x"), line_of(texts(1, 5), 68), "Megaplier: 3x", 195,
         195},
        {"P5", draw_of("1-2-3-4-5", "1500000"), line_of(texts(1, 5), 68), std::nullopt, 160, 160},
        {"P3", draw_of("3-5-7,Bonus: 4"), line_of({"3", "5", "7"}, 68), "Bonus: 4", 120, std::nullopt},
        {"P3", draw_of("3-5-7,Bonus: 4,Multiplier: 2"), line_of({"3", "5", "7"}, 68), "Multiplier: 2", 170,
         170},
        {"P3", draw_of("3-5-7,extraInfo,Multiplier: 2"), line_of({"3", "5", "7"}, 68), "Multiplier: 2", 120,
         std::nullopt},
        {"P3", draw_of("3-5-7,extraInfo"), line_of({"3", "5", "7"}, 68), std::nullopt, 70, std::nullopt},
        {"P3", draw_of("1-2-3", ""), line_of({"1", "2", "3"}, 68), std::nullopt, 160, 160},
        {"OR4", draw_of("5-3-FREE-0-9"), line_of({"5", "3", "0", "9"}, 68), std::nullopt, 70, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.gameId + " " + c.draw.lastDrawNumbers + (c.draw.nextJackpot ? " jackpot member" : ""));
        auto layout = screens::draw_row_layout(c.draw, data::read_draw(c.draw, c.gameId), 320);
        EXPECT_EQ(layout.rule_height(), c.rule);
        float height = screens::draw_row_height(c.draw, data::read_draw(c.draw, c.gameId));
        // Where the content grows the row, its lowest text keeps a margin above the divider.
        EXPECT_EQ(height, c.height.value_or(layout.bottom() + screens::RowLayout::bottom_margin));
        EXPECT_GE(height, layout.bottom());

        auto row = draw(c.draw, c.gameId);
        auto all = shown(*row);
        EXPECT_NEAR(lowest(*row), layout.bottom(), 0.01);
        auto balls = items(*row);
        ASSERT_EQ(balls.size(), c.balls.size());
        auto span = items_span(*row);
        EXPECT_NEAR((span.left + span.right) / 2, 160, 0.01);
        for (std::size_t i = 0; i < balls.size(); ++i) {
            auto const& expected = c.balls[i];
            SCOPED_TRACE(expected.text);
            EXPECT_EQ(balls[i]->asset(),
                      expected.bonus ? "images/lightBlueBall.png" : "images/orangeBall.png");
            EXPECT_EQ(balls[i]->width(), 48);
            EXPECT_EQ(balls[i]->height(), 48);
            auto at = center(*row, *balls[i]);
            EXPECT_NEAR(at.x - span.left, expected.at.x, 0.01);
            EXPECT_NEAR(at.y, expected.at.y, 0.01);
            auto const* label = text_of(all, expected.text);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->font(), app::myapp().fontBold);
            EXPECT_EQ(label->font_size(), 18);
            EXPECT_EQ(label->fill_color(), expected.bonus ? second() : first());
            EXPECT_NEAR(center(*row, *label).x, at.x, 0.5);
        }
        std::vector<std::string> extra_lines;
        for (auto const* text : all.texts)
            if (text->font_size() == 20 && !text->emboss()) {
                extra_lines.push_back(text->text());
                EXPECT_EQ(text->font(), "fonts/BebasNeueRegular.ttf");
                EXPECT_EQ(text->fill_color(), platform::grey(0.375f));
                EXPECT_NEAR(center(*row, *text).x, 160, 0.01);
                EXPECT_NEAR(center(*row, *text).y, balls.back()->y() + 48, 0.01);
            }
        EXPECT_EQ(extra_lines,
                  c.extra_line ? std::vector<std::string>{*c.extra_line} : std::vector<std::string>{});
        bool jackpot_line = c.draw.nextJackpot && !c.draw.nextJackpot->empty();
        EXPECT_EQ(text_of(all, "Jackpot: $1.5 Million") != nullptr, jackpot_line);
    }
}

TEST_F(DrawRows, DateLineHintAndJackpotStandOneBelowTheOther) {
    auto row = draw(draw_of("1-2-3,Multiplier: 2", "1500000"), "P3");
    auto all = shown(*row);
    auto const* date = all.texts.front();
    EXPECT_EQ(date->text(), "Saturday, March 05, 2016");
    expect_embossed(*date, app::myapp().font, 24, platform::grey(0.375f));
    EXPECT_NEAR(center(*row, *date).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *date).y, 22, 0.01);

    float h = 68 + 48;
    auto const* extra = text_of(all, "Multiplier: 2");
    ASSERT_NE(extra, nullptr);
    EXPECT_NEAR(center(*row, *extra).y, h, 0.01);
    h += extra->height() + 10;

    auto const* jackpot = text_of(all, "Jackpot: $1.5 Million");
    ASSERT_NE(jackpot, nullptr);
    expect_embossed(*jackpot, app::myapp().font, 20, second());
    EXPECT_NEAR(center(*row, *jackpot).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *jackpot).y, h, 0.01);
    auto const* icon = all.images.back();
    EXPECT_EQ(icon->asset(), "images/jackpotIcon.png");
    EXPECT_FLOAT_EQ(icon->height(), jackpot->height());
    EXPECT_FLOAT_EQ(icon->width(), jackpot->height());
    auto jackpot_box = bounds(*row, *jackpot);
    EXPECT_NEAR(center(*row, *icon).x, jackpot_box.left - icon->width() * 2 / 3, 0.01);
    EXPECT_NEAR(center(*row, *icon).y, h, 0.01);
    h += jackpot->height() + 10;

    auto const* hint = all.texts.back();
    EXPECT_EQ(hint->text(), "Click For Payouts");
    EXPECT_EQ(hint->font(), app::myapp().fontBold);
    EXPECT_EQ(hint->font_size(), 16);
    EXPECT_EQ(hint->fill_color(), platform::grey(0.375f));
    EXPECT_NEAR(center(*row, *hint).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *hint).y, h, 0.01);

    auto no_number = shown(*draw(draw_of("1-2-3", "soon"), "P3"));
    EXPECT_NE(text_of(no_number, "Jackpot: 0"), nullptr);
}

TEST_F(DrawRows, DateGameCaptionsItsItemsAboveTheHint) {
    auto row = draw(draw_of("3-5-16"), "NE2");
    auto all = shown(*row);
    auto const* caption = text_of(all, "Month / Day / Year");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font(), app::myapp().font);
    EXPECT_EQ(caption->font_size(), 20);
    EXPECT_EQ(caption->fill_color(), platform::grey(0.375f));
    EXPECT_NEAR(center(*row, *caption).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *caption).y, 116, 0.01);
    EXPECT_NEAR(center(*row, *all.texts.back()).y, 116 + 15, 0.01);
    EXPECT_EQ(screens::draw_row_height(draw_of("3-5-16"), data::read_draw(draw_of("3-5-16"), "NE2")),
              lowest(*row) + screens::RowLayout::bottom_margin);
    EXPECT_EQ(text_of(shown(*draw(draw_of("3-5-16"), "NE3")), "Month / Day / Year"), nullptr);
}

TEST_F(DrawRows, CardsShowTheirSuitAndARankColouredBySuit) {
    platform::Color const red = {215 / 255.0f, 82 / 255.0f, 65 / 255.0f};
    struct Expected {
        char const* suit;
        char const* rank;
        bool red;
    } const expected[] = {{"heart", "10", true}, {"spade", "Q", false}, {"diamond", "3", true}};
    for (std::string numbers : {"10H-QS-3D", "10H-QS-3D,Kicker: 5"}) {
        SCOPED_TRACE(numbers);
        auto row = draw(draw_of(numbers), "PC");
        auto all = shown(*row);
        auto cards = items(*row);
        ASSERT_EQ(cards.size(), 3u);
        auto span = items_span(*row);
        EXPECT_NEAR((span.left + span.right) / 2, 160, 0.01);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].rank);
            EXPECT_EQ(cards[i]->asset(), std::string("images/") + expected[i].suit + ".png");
            EXPECT_EQ(cards[i]->width(), 42);
            EXPECT_EQ(cards[i]->height(), 57);
            auto at = center(*row, *cards[i]);
            EXPECT_NEAR(at.x - span.left, 21 + 42 * float(i), 0.01);
            EXPECT_NEAR(at.y, 80, 0.01);
            auto const* rank = text_of(all, expected[i].rank);
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->font(), "fonts/CARD.tff");
            EXPECT_EQ(rank->font_size(), 24);
            ASSERT_TRUE(rank->emboss());
            if (expected[i].red) {
                EXPECT_NEAR(rank->fill_color().r, red.r, 0.002);
                EXPECT_NEAR(rank->fill_color().g, red.g, 0.002);
                EXPECT_NEAR(rank->fill_color().b, red.b, 0.002);
                EXPECT_EQ(rank->emboss()->highlight, rank->fill_color());
                EXPECT_NEAR(rank->emboss()->shadow.r, 182 / 255.0f, 0.002);
                EXPECT_NEAR(rank->emboss()->shadow.g, 69 / 255.0f, 0.002);
                EXPECT_NEAR(rank->emboss()->shadow.b, 61 / 255.0f, 0.002);
            } else {
                EXPECT_EQ(rank->fill_color(), platform::grey(0.2f));
                EXPECT_EQ(rank->emboss()->highlight, platform::white());
                EXPECT_EQ(rank->emboss()->shadow, platform::black());
            }
            EXPECT_NEAR(center(*row, *rank).x, at.x, 0.01);
            EXPECT_NEAR(center(*row, *rank).y, 66, 0.01);
        }
        // No extras for a card draw: the hint follows the cards.
        EXPECT_EQ(all.texts.size(), 1 + 3 + 1u);
        EXPECT_NEAR(center(*row, *all.texts.back()).y, 120, 0.01);
        EXPECT_EQ(screens::draw_row_height(draw_of(numbers), data::read_draw(draw_of(numbers), "PC")),
                  lowest(*row) + screens::RowLayout::bottom_margin);
    }
}

TEST_F(DrawRows, TextLinesOfCA3StandOneBelowTheOther) {
    struct Case {
        std::string numbers;
        std::vector<std::string> lines;
    } const cases[] = {
        {"Gold Horse-Lucky Star-Blue Moon,Race Time: 1:41.2,Ignored: 1",
         {"Gold Horse", "Lucky Star", "Blue Moon", "Race Time: 1:41.2"}},
        {"Gold Horse-Lucky Star", {"Gold Horse", "Lucky Star"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.numbers);
        auto row = draw(draw_of(c.numbers, "1500000"), "CA3");
        auto all = shown(*row);
        float h = 0;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            auto const* line = text_of(all, c.lines[i]);
            ASSERT_NE(line, nullptr) << c.lines[i];
            bool second_part = i == 3;
            EXPECT_EQ(line->font(), app::myapp().font);
            EXPECT_EQ(line->font_size(), 18);
            EXPECT_EQ(line->fill_color(), second_part ? platform::grey(0.375f) : first());
            EXPECT_NEAR(center(*row, *line).x, 160, 0.01);
            EXPECT_NEAR(center(*row, *line).y, second_part ? 110 : 50 + 20 * float(i), 0.01);
            h += line->height();
        }
        EXPECT_EQ(text_of(all, "Ignored: 1"), nullptr);
        EXPECT_TRUE(items(*row).empty());
        auto const* jackpot = text_of(all, "Jackpot: $1.5 Million");
        ASSERT_NE(jackpot, nullptr);
        EXPECT_NEAR(center(*row, *jackpot).y, h + 65, 0.01);
        EXPECT_EQ(screens::draw_row_layout(draw_of(c.numbers, "1500000"),
                                           data::read_draw(draw_of(c.numbers, "1500000"), "CA3"), 320)
                      .rule_height(),
                  200);
    }
}

TEST_F(DrawRows, ARowBeyondTheListOnlyPrefetchesItsPayouts) {
    auto before = transfers().size();
    auto row = draw(draw_of("1-2-3"), "P3", 3, 2);
    EXPECT_EQ(row->num_children(), 0u);
    ASSERT_EQ(transfers().size(), before + 1);
    EXPECT_EQ(transfers().back().url, data::payouts_url("P3", "2016-03-05"));
}

// A data server that knows the payouts and the location texts of some draws of 5 March 2016.
class ServedDrawRows : public rowtest::ServedRows<DrawRows> {
protected:
    static void SetUpTestSuite() {
        serve({
            {"payouts/P3/2016-03-05.json", "[]"},
            {"locations/P3/2016-03-05.txt", "Top prize sold in Erie, PA"},
            {"locations/P4/2016-03-05.txt", ""},
            {"locations/P6/2016-03-05.txt",
             "Jackpot won in Rochester, NY\nat the Lucky Corner Store on Main Street, open every day"},
        });
    }
};

TEST_F(ServedDrawRows, EveryDrawingPrefetchesThePayoutsAndAsksForTheLocation) {
    auto before = transfers().size();
    for (int drawing = 1; drawing <= 2; ++drawing) {
        draw(draw_of("1-2-3"), "P3");
        auto const& all = transfers();
        ASSERT_EQ(all.size(), before + 2 * drawing);
        auto const& prefetch = all[all.size() - 2];
        EXPECT_EQ(prefetch.kind, platform::TransferRecord::Kind::download);
        EXPECT_EQ(prefetch.url, data::payouts_url("P3", "2016-03-05"));
        EXPECT_EQ(prefetch.file, "P3-2016-03-05.rss");
        auto const& location = all.back();
        EXPECT_EQ(location.kind, platform::TransferRecord::Kind::request);
        EXPECT_EQ(location.url, data::location_url("P3", "2016-03-05"));
        settle();
    }
    EXPECT_TRUE(std::filesystem::exists(caches() / "P3-2016-03-05.rss"));
}

TEST_F(ServedDrawRows, ALocationAnswerReplacesTheHint) {
    struct Case {
        std::string gameId;
        std::string shown; // an empty answer and a failed request leave the hint
    } const cases[] = {
        {"P3", "Top prize sold in Erie, PA"},
        {"P4", "Click For Payouts"},
        {"P5", "Click For Payouts"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.gameId);
        auto row = draw(draw_of("1-2-3"), c.gameId);
        auto const* hint = shown(*row).texts.back();
        auto y = center(*row, *hint).y;
        settle();
        auto after = shown(*row);
        ASSERT_EQ(after.texts.back(), hint);
        EXPECT_EQ(hint->text(), c.shown);
        EXPECT_NEAR(center(*row, *hint).x, 160, 0.01);
        EXPECT_NEAR(center(*row, *hint).y, y, 0.01);
    }
}

TEST_F(ServedDrawRows, ALocationAnswerIsOneLineCutToTheRowsWidth) {
    auto row = draw(draw_of("1-2-3"), "P6");
    auto const* hint = shown(*row).texts.back();
    float line_height = hint->height();
    auto y = center(*row, *hint).y;
    settle();
    EXPECT_EQ(hint->text(),
              "Jackpot won in Rochester, NY\nat the Lucky Corner Store on Main Street, open every day");
    EXPECT_TRUE(hint->shown_text().starts_with("Jackpot won in Rochester, NY at")) << hint->shown_text();
    EXPECT_TRUE(hint->shown_text().ends_with("...")) << hint->shown_text();
    EXPECT_FLOAT_EQ(hint->height(), line_height);
    auto bounds = hint->content_bounds(); // the row's origin is the content's, 320 wide
    EXPECT_GE(bounds.left, 10);
    EXPECT_LE(bounds.right, 310);
    EXPECT_NEAR(center(*row, *hint).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *hint).y, y, 0.01);
}

TEST_F(ServedDrawRows, ALateAnswerForARowThatHasGoneIsDropped) {
    auto removed = draw(draw_of("1-2-3"), "P3");
    auto const* removed_hint = shown(*removed).texts.back();
    removed->remove_self();
    draw(draw_of("1-2-3"), "P3", 1, 1, false); // its only holder lets go at once
    auto kept = draw(draw_of("1-2-3"), "P3");
    settle();
    EXPECT_EQ(removed_hint->text(), "Click For Payouts");
    EXPECT_EQ(shown(*kept).texts.back()->text(), "Top prize sold in Erie, PA");
}

// A draw line of thousands of items and parts once cost every frame its whole length and memory by the
// gigabyte: a row lays out the first 40 items and parts, each cut to 200 characters, and the feed's
// reading says so in one log line.
TEST_F(DrawRows, ItemsAndPartsBeyondTheBoundAreLeftOut) {
    std::string text = numbers(1000) + ",Bonus: 1," + std::string(5000, 'x');
    for (int i = 0; i < 100; ++i)
        text += ",Extra: " + std::to_string(i);
    data::GameFeed feed(3, draw_of(text));

    auto mark = engine().log().size();
    auto read = data::read_draws(feed, "P5");
    EXPECT_EQ(engine().log().size() - mark, 1u);
    data::read_draws({draw_of("1-2-3")}, "P5");
    EXPECT_EQ(engine().log().size() - mark, 1u);

    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0].cut);
    EXPECT_EQ(read[0].items.size(), 40u);
    EXPECT_EQ(read[0].extras.size(), 39u);
    auto row = new_row();
    screens::draw_draw_row(row, feed[0], read[0], 1, 1, "P5", 320);
    EXPECT_EQ(items(*row).size(), 40u);
    EXPECT_NE(text_of(shown(*row), std::string(197, 'x') + "..."), nullptr);
}

TEST_F(DrawRows, TheLatestDrawsRowSaysTheNextDrawAboveTheHintAndKeepsItCurrent) {
    rowtest::cache_rules(caches(), "P3", rowtest::tuesday_and_saturday_nights);
    auto& clock = engine().clock();
    clock.advance_wall_seconds(rowtest::evening_before_the_draw - clock.now_seconds());
    auto draw = draw_of("1-2-3");
    auto numbers = data::read_draw(draw, "P3");
    std::string said = "Next draw in 2 h 14 m";
    auto row = new_row();
    screens::draw_draw_row(row, draw, numbers, 1, 1, "P3", 320, std::nullopt, said);
    auto const* line = text_of(shown(*row), said);
    auto const* hint = text_of(shown(*row), screens::payout_hint);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_LE(bounds(*row, *line).bottom, bounds(*row, *hint).top);
    EXPECT_GE(screens::draw_row_height(draw, numbers, std::nullopt, said), lowest(*row));
    run_for(60'000);
    EXPECT_EQ(text_of(shown(*row), said), nullptr);
    EXPECT_NE(text_of(shown(*row), "Next draw in 2 h 13 m"), nullptr);
}

class ChangingDrawRows : public rowtest::ChangingRows<DrawRows> {};

// A refresh redraws the rows: a failed answer keeps the draw's last good location, a new one replaces it.
TEST_F(ChangingDrawRows, TheLastGoodLocationOfADrawShowsUntilANewOneComes) {
    struct Step {
        char const* name;
        std::optional<std::string> served; // nothing: the request fails
        char const* before_answer;
        char const* after_answer;
    } const steps[] = {
        {"first answer", "Top prize sold in Erie, PA", "Click For Payouts", "Top prize sold in Erie, PA"},
        {"failed answer", std::nullopt, "Top prize sold in Erie, PA", "Top prize sold in Erie, PA"},
        {"new answer", "Jackpot won in Erie, PA", "Top prize sold in Erie, PA", "Jackpot won in Erie, PA"},
        {"empty answer", "", "Jackpot won in Erie, PA", "Jackpot won in Erie, PA"},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.served)
            serve("locations/P3/2016-03-05.txt", *step.served);
        else
            withdraw("locations/P3/2016-03-05.txt");
        auto row = draw(draw_of("1-2-3"), "P3");
        auto const* hint = shown(*row).texts.back();
        EXPECT_EQ(hint->text(), step.before_answer);
        settle();
        EXPECT_EQ(hint->text(), step.after_answer);
        EXPECT_NEAR(center(*row, *hint).x, 160, 0.01);
        row->remove_self();
    }
    auto other_draw = draw({"2016-03-04", "1-2-3", std::nullopt}, "P3");
    EXPECT_EQ(shown(*other_draw).texts.back()->text(), "Click For Payouts") << "kept per draw";
}

} // namespace
