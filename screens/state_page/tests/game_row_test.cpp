#include "screens/state_page/game_row.h"

#include "app/context.h"
#include "data/draw_numbers.h"
#include "data/draw_record.h"
#include "data/endpoints.h"
#include "screens/rows/tests/cached_rules.h"
#include "screens/rows/tests/changing_rows.h"
#include "screens/rows/tests/row_fixture.h"
#include "screens/rows/tests/served_rows.h"

namespace {

using platform::Color;
using platform::Group;
using platform::Image;
using platform::Point;

// A game of the catalogue drawn on 5 March 2016, next drawn on 8 March.
data::Game game_of(std::string id, std::string numbers, std::optional<std::string> jackpot = {}) {
    data::Game game;
    game.game_id = std::move(id);
    game.game_name = "Pick 3";
    game.lastdraw_date = "3/5/2016";
    game.lastdraw_numbers = std::move(numbers);
    game.nextdraw_date = "3/8/2016";
    game.jackpot = std::move(jackpot);
    return game;
}

bool ends_with(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class GameRows : public rowtest::RowFixture {
protected:
    std::shared_ptr<Group> draw(data::Game const& game, float width = 320, bool on_stage = true) {
        auto row = new_row(on_stage);
        screens::draw_game_row(row, game, data::read_draw(game), width);
        return row;
    }

    // The span of the drawn items: the balls or cards, which cover their texts.
    static platform::Bounds items_span(Group const& row) {
        std::optional<platform::Bounds> span;
        for (auto const* image : shown(row).images) {
            if (image->asset() == "images/ios7icons.png" || image->asset() == "images/jackpotIcon.png")
                continue;
            auto b = bounds(row, *image);
            span = span ? span->united(b) : b;
        }
        if (!span)
            throw std::runtime_error("no items");
        return *span;
    }
};

TEST_F(GameRows, RuleHeightFollowsPartsJackpotAndItemCount) {
    struct Case {
        char const* id;
        char const* numbers;
        bool jackpot;
        float height;
    } const cases[] = {
        {"P3", "1-2-3", false, 140},
        {"P3", "1-2-3", true, 230},
        {"P3", "1-2-3,Multiplier: 2", false, 190},
        {"101", "05-12-23-34-45,Bonus: 10", false, 190},
        {"101", "05-12-23-34-45,Bonus: 10", true, 190},
        {"113", "05-12-23-34-45,Bonus: 10", true, 190},
        {"P5", "05-12-23-34-45,Bonus: 10", true, 280},
        {"K8", "1-2-3-4-5-6-7-8", false, 190},
        {"K8", "1-2-3-4-5-6-7-8", true, 190},
        {"K7", "1-2-3-4-5-6,Extra: 7-8", false, 190}, // the pieces of extras count too
        {"K7", "1-2-3-4-5-6-7", false, 140},
        {"K20", "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20", true, 250},
        {"K22", "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22", false, 300},
        {"PC", "10H-QS-3D", false, 140},
        {"P3", "", false, 90},
    };
    for (auto const& c : cases) {
        auto game =
            game_of(c.id, c.numbers, c.jackpot ? std::optional<std::string>("1000000") : std::nullopt);
        EXPECT_EQ(screens::game_row_layout(game, data::read_draw(game), 320).rule_height(), c.height)
            << c.id << " " << c.numbers;
    }
    auto with_extra = game_of("P3", "1-2-3");
    with_extra.extraName = "Multiplier";
    with_extra.extraNumbers = "2";
    EXPECT_EQ(screens::game_row_layout(with_extra, data::read_draw(with_extra), 320).rule_height(), 140);
}

// Where the content fits, the rule's height stands; where it does not, the row reaches down to the bottom
// of its lowest element. The drawing is the layout's: nothing drawn lies outside the row.
TEST_F(GameRows, RowsAreNeverShorterThanWhatTheyDraw) {
    std::string const twenty = "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20";
    struct Case {
        std::string id, numbers;
        bool jackpot;
        bool grows;
    } const cases[] = {
        {"P5", "05-12-23-34-45", true, false},
        {"P5", "05-12-23-34-45,Bonus: 10", false, false},
        {"101", "05-12-23-34-45,Powerball: 12,Power Play: 2x", true, false},
        {"113", "05-12-23-34-45,Mega Ball: 9", false, false},
        {"CA3", "Gold Horse-Lucky Star-Blue Moon,Race Time: 1:41.2", true, false},
        {"CA3", "Gold Horse-Lucky Star-Blue Moon", false, true},
        {"P3", "1-2-3", false, false},
        {"ORLL", "1-2-3-4-5-6-7-8", true, true},
        {"K20", twenty, false, true},
        {"K20", twenty, true, true},
        {"K22", twenty + "-21-22", false, true},
        {"NE2", "3-5-16", false, true},
        {"PC", "10H-QS-3D", false, true},
        {"PC", "10H-QS-3D-AC-5S", true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id + " " + c.numbers + (c.jackpot ? " jackpot" : ""));
        auto game =
            game_of(c.id, c.numbers, c.jackpot ? std::optional<std::string>("1500000") : std::nullopt);
        auto layout = screens::game_row_layout(game, data::read_draw(game), 320);
        float height = screens::game_row_height(game, data::read_draw(game));
        EXPECT_EQ(height, layout.height());
        if (c.grows) {
            // Its lowest text keeps a margin above the row's divider.
            EXPECT_GT(layout.bottom(), layout.rule_height());
            EXPECT_EQ(height, layout.bottom() + screens::RowLayout::bottom_margin);
        } else {
            EXPECT_LE(layout.bottom(), layout.rule_height());
            EXPECT_EQ(height, layout.rule_height());
        }
        auto row = draw(game);
        EXPECT_NEAR(lowest(*row), layout.bottom(), 0.01);
        EXPECT_LE(lowest(*row), height + 0.01f);
    }
}

// The last-draw jackpot's place lies clear of the cards, as it lies clear of the balls.
TEST_F(GameRows, TheJackpotsPlaceKeepsClearOfTheDrawnItems) {
    for (std::string numbers : {"10H-QS-3D-AC-5S", "05-12-23-34-45"}) {
        SCOPED_TRACE(numbers);
        auto layout = screens::game_row_layout(game_of("PC", numbers, "1500000"),
                                               data::read_draw(game_of("PC", numbers, "1500000")), 320);
        ASSERT_EQ(layout.reserved().size(), 1u);
        auto place = layout.element(layout.reserved().front()).box();
        int items = 0;
        for (auto const& element : layout.elements()) {
            if (element.kind != screens::RowElement::Kind::image || element.sheet)
                continue;
            ++items;
            EXPECT_FALSE(element.box().intersects(place)) << element.asset;
        }
        EXPECT_EQ(items, 5);
    }
}

TEST_F(GameRows, BallsLineUpInTheirBlockCentredAcrossTheRow) {
    std::vector<float> const five = {22, 66, 110, 154, 198};
    auto lines_of = [&](std::vector<int> counts) {
        std::vector<Point> centres;
        for (std::size_t line = 0; line < counts.size(); ++line)
            for (int i = 0; i < counts[line]; ++i)
                centres.push_back({22 + 44.0f * i, 44.0f * (line + 1) + 20});
        return centres;
    };
    auto numbers = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "-" : "") + std::to_string(i);
        return text;
    };
    auto twenty_two = lines_of({5, 5, 5, 5});
    twenty_two.push_back({88, 240});
    twenty_two.push_back({132, 240});
    struct Case {
        std::string id, numbers;
        bool jackpot;
        std::vector<Point> centres; // from the block's top-left corner
    } const cases[] = {
        {"P3", "05-12-23", false, lines_of({3})},
        {"P3", "05-12-23", true, lines_of({3})},
        {"K8", numbers(8), false, lines_of({4, 4})},
        {"K10", numbers(10), false, lines_of({5, 5})},
        {"K12", numbers(12), false, lines_of({6, 6})},
        {"K9", numbers(9), false, lines_of({9})},
        {"K20", numbers(20), false, lines_of({5, 5, 5, 5})},
        {"K22", numbers(22), true, twenty_two},
        {"OR4", "5-3-0-9-FREE", false, lines_of({4})},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.numbers);
        auto row = draw(game_of(c.id, c.numbers, c.jackpot ? std::optional<std::string>("5") : std::nullopt));
        auto all = shown(*row);
        auto span = items_span(*row);
        EXPECT_FLOAT_EQ((span.left + span.right) / 2, 160);
        float top = c.jackpot ? 50 : 20;
        std::vector<Image const*> balls;
        for (auto const* image : all.images)
            if (ends_with(image->asset(), "Ball.png"))
                balls.push_back(image);
        ASSERT_EQ(balls.size(), c.centres.size());
        auto items = data::read_draw(game_of(c.id, c.numbers)).items;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            EXPECT_EQ(balls[i]->asset(), "images/orangeBall.png");
            EXPECT_EQ(balls[i]->width(), 44);
            EXPECT_EQ(balls[i]->height(), 44);
            auto at = center(*row, *balls[i]);
            EXPECT_NEAR(at.x - span.left, c.centres[i].x, 0.01) << i;
            EXPECT_NEAR(at.y - top, c.centres[i].y, 0.01) << i;
            auto const* label = text_of(all, items[i]);
            ASSERT_NE(label, nullptr) << items[i];
            EXPECT_EQ(label->font(), app::myapp().fontBold);
            EXPECT_EQ(label->font_size(), 18);
            EXPECT_EQ(label->fill_color(), first());
        }
    }
}

TEST_F(GameRows, BonusGamesDrawTheSecondPartAsABallInTheSecondColour) {
    for (std::string id : {"101", "113", "P5"}) {
        SCOPED_TRACE(id);
        auto row = draw(game_of(id, "05-12-23-34-45,Bonus: 10"));
        auto all = shown(*row);
        auto span = items_span(*row);
        EXPECT_FLOAT_EQ((span.left + span.right) / 2, 160);
        std::vector<Image const*> balls;
        for (auto const* image : all.images)
            if (ends_with(image->asset(), "Ball.png"))
                balls.push_back(image);
        bool bonus = id != "P5";
        ASSERT_EQ(balls.size(), bonus ? 6u : 5u);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(balls[i]->asset(), "images/orangeBall.png");
        EXPECT_EQ(text_of(all, "Bonus: 10") != nullptr, !bonus);
        if (!bonus)
            continue;
        EXPECT_EQ(balls[5]->asset(), "images/lightBlueBall.png");
        auto at = center(*row, *balls[5]);
        EXPECT_NEAR(at.x - span.left, 242, 0.01);
        EXPECT_NEAR(at.y, 20 + 64, 0.01);
        auto const* value = text_of(all, "10");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->fill_color(), second());
        EXPECT_EQ(value->font(), app::myapp().fontBold);
        EXPECT_NEAR(center(*row, *value).x, at.x, 0.5);
    }
}

TEST_F(GameRows, CardsShowTheirSuitAndARankColouredBySuit) {
    Color const red = {0.843f, 0.322f, 0.255f};
    struct Expected {
        char const* suit;
        char const* rank;
        Color fill, highlight, shadow;
        char const* spoken; // the suit is only drawn: a reader hears it from the rank
    } const expected[] = {
        {"heart", "10", red, red, {0.714f, 0.271f, 0.239f}, "10 of hearts"},
        {"spade", "Q", platform::grey(0.2f), platform::white(), platform::black(), "Queen of spades"},
        {"diamond", "3", red, red, {0.714f, 0.271f, 0.239f}, "3 of diamonds"},
        {"club", "A", platform::grey(0.2f), platform::white(), platform::black(), "Ace of clubs"},
    };
    for (bool jackpot : {false, true}) {
        auto row =
            draw(game_of("PC", "10H-QS-3D-AC", jackpot ? std::optional<std::string>("5") : std::nullopt));
        auto all = shown(*row);
        auto span = items_span(*row);
        EXPECT_FLOAT_EQ((span.left + span.right) / 2, 160);
        std::vector<Image const*> cards;
        for (auto const* image : all.images)
            if (!ends_with(image->asset(), "ios7icons.png"))
                cards.push_back(image);
        ASSERT_EQ(cards.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].rank);
            EXPECT_EQ(cards[i]->asset(), std::string("images/") + expected[i].suit + ".png");
            EXPECT_EQ(cards[i]->width(), 44);
            EXPECT_EQ(cards[i]->height(), 57);
            auto at = center(*row, *cards[i]);
            EXPECT_NEAR(at.x - span.left, 22 + 44 * i, 0.01);
            float y = jackpot ? 120 : 90; // lower with a jackpot, as the balls are
            EXPECT_NEAR(at.y, y, 0.01);
            auto const* rank = text_of(all, expected[i].rank);
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->font(), "fonts/CARD.tff");
            EXPECT_EQ(rank->font_size(), 24);
            EXPECT_EQ(rank->fill_color(), expected[i].fill);
            ASSERT_TRUE(rank->emboss());
            EXPECT_EQ(rank->emboss()->highlight, expected[i].highlight);
            EXPECT_EQ(rank->emboss()->shadow, expected[i].shadow);
            EXPECT_EQ(rank->accessible_role(), "label");
            EXPECT_EQ(rank->accessible_name(), expected[i].spoken);
            auto rank_at = center(*row, *rank);
            EXPECT_NEAR(rank_at.x, at.x, 0.01);
            EXPECT_NEAR(rank_at.y, y - 44.0f / 3, 0.01);
        }
    }
}

TEST_F(GameRows, TitleIsCutToTheLimitOfTheContentWidth) {
    struct Case {
        std::string name, shown;
    } const cases[] = {
        {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrstuvwxyz"},
        {"Abcdefghijklmnopqrstuvwxyz1", "Abcdefghijklmnopqrstuvwxyz..."},
        {"Abcdefghijklmnopqrstuvwxyz1234", "Abcdefghijklmnopqrstuvwxyz..."},
        {"Mega Millions", "Mega Millions"},
        {"Ünïcödé Dräw Gämé Ünïcödé Dräw", "Ünïcödé Dräw Gämé Ünïcödé ..."},
    };
    for (auto const& c : cases) {
        auto game = game_of("P3", "1-2-3");
        game.game_name = c.name;
        auto row = draw(game);
        auto const* title = shown(*row).texts.front();
        EXPECT_EQ(title->text(), c.shown);
        expect_embossed(*title, "fonts/BebasNeueRegular.ttf", 30, first());
        auto at = center(*row, *title);
        EXPECT_NEAR(at.x, 160, 0.01);
        EXPECT_NEAR(at.y, 22, 0.01);
    }
}

TEST_F(GameRows, DatesShowTheWeekdayMonthDayAndYear) {
    auto row = draw(game_of("P3", "1-2-3"));
    auto all = shown(*row);
    auto const* last = text_of(all, "Saturday, March 05, 2016");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->font(), app::myapp().fontBold);
    EXPECT_EQ(last->font_size(), 18);
    EXPECT_EQ(last->fill_color(), platform::grey(0.375f));
    EXPECT_NEAR(center(*row, *last).x, 160, 0.01);
    EXPECT_NEAR(center(*row, *last).y, 45, 0.01);
    auto const* next = text_of(all, "Next Draw Date: Tuesday, March 08, 2016");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->font(), app::myapp().fontBold);
    EXPECT_EQ(next->font_size(), 16);
    EXPECT_EQ(next->fill_color(), platform::grey(0.375f));
    EXPECT_NEAR(center(*row, *next).x, 160, 0.01);
}

TEST_F(GameRows, TheNextDrawLineCountsDownEachMinuteAcrossTheDrawOnTheVirtualClock) {
    // The draw of Tuesday 8 March 2016 is at 03:59 UTC the next day.
    rowtest::cache_rules(caches(), "IA7", rowtest::tuesday_and_saturday_nights);
    auto& clock = engine().clock();
    clock.advance_wall_seconds(rowtest::evening_before_the_draw - clock.now_seconds());
    auto row = draw(game_of("IA7", "1-2-3"));
    EXPECT_EQ(text_of(shown(*row), "Next Draw Date: Tuesday, March 08, 2016"), nullptr);
    auto const* line = text_of(shown(*row), "Next draw in 2 h 14 m");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->font(), app::myapp().fontBold);
    EXPECT_EQ(line->font_size(), 16);
    EXPECT_NEAR(center(*row, *line).x, 160, 0.01);

    struct Step {
        double wall_seconds; // the wall clock moved to, before a minute of frames
        char const* text;
    } const steps[] = {
        {rowtest::evening_before_the_draw, "Next draw in 2 h 13 m"},
        {1457495910, "Results soon"}, // 03:58:30 UTC, and a minute later past the draw
    };
    for (auto const& step : steps) {
        clock.advance_wall_seconds(step.wall_seconds - clock.now_seconds());
        run_for(60'000);
        EXPECT_NE(text_of(shown(*row), step.text), nullptr) << step.text;
        // The line is replaced, never stacked.
        int next_draw_lines = 0;
        for (auto const* text : shown(*row).texts)
            next_draw_lines += text->text().starts_with("Next draw") || text->text() == "Results soon";
        EXPECT_EQ(next_draw_lines, 1) << step.text;
    }
}

TEST_F(GameRows, RulesWhoseScheduleNamesNoTimeLeaveTheNextDrawDate) {
    rowtest::cache_rules(caches(), "IA7", {{"days", {"Tue", "Sat"}}});
    auto row = draw(game_of("IA7", "1-2-3"));
    run_for(60'000);
    EXPECT_NE(text_of(shown(*row), "Next Draw Date: Tuesday, March 08, 2016"), nullptr);
}

TEST_F(GameRows, ExtraLinesPrintTheLaterPartsWhole) {
    struct Case {
        std::string id, numbers;
        std::optional<std::string> extraName, extraNumbers;
        std::vector<std::string> lines;
    } const cases[] = {
        {"P3", "1-2-3", "Multiplier", "2", {" Multiplier: 2"}},
        {"P3", "1-2-3", std::nullopt, std::nullopt, {}},
        {"P5", "05-12-23-34-45,Bonus: 10", std::nullopt, std::nullopt, {"Bonus: 10"}},
        {"101", "05-12-23-34-45,Bonus: 10", std::nullopt, std::nullopt, {}},
        {"113",
         "05-12-23-34-45,Bonus: 10,Power Play: 2",
         "Multiplier",
         "3",
         {"Power Play: 2", " Multiplier: 3"}},
        {"PC", "10H-QS-3D,Kicker: 5", std::nullopt, std::nullopt, {"Kicker: 5"}},
        {"CA3", "Gold Horse-Lucky Star,Race Time: 1:41.2", std::nullopt, std::nullopt, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id + " " + c.numbers);
        auto game = game_of(c.id, c.numbers);
        game.extraName = c.extraName;
        game.extraNumbers = c.extraNumbers;
        auto row = draw(game);
        std::vector<std::string> lines;
        for (auto const* text : shown(*row).texts)
            if (text->font() == "fonts/BebasNeueRegular.ttf" && text->font_size() == 20) {
                lines.push_back(text->text());
                EXPECT_EQ(text->fill_color(), platform::grey(0.375f));
                EXPECT_NEAR(center(*row, *text).x, 160, 0.01);
            }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(GameRows, TextLinesOfCA3StandOneBelowTheOther) {
    auto row = draw(game_of("CA3", "Gold Horse-Lucky Star-Blue Moon,Race Time: 1:41.2"));
    auto all = shown(*row);
    char const* lines[] = {"Gold Horse", "Lucky Star", "Blue Moon", "Race Time: 1:41.2"};
    for (int i = 0; i < 4; ++i) {
        auto const* line = text_of(all, lines[i]);
        ASSERT_NE(line, nullptr) << lines[i];
        EXPECT_EQ(line->font(), app::myapp().font);
        EXPECT_EQ(line->font_size(), 18);
        EXPECT_EQ(line->fill_color(), i < 3 ? first() : platform::grey(0.375f));
        EXPECT_NEAR(center(*row, *line).x, 160, 0.01);
        EXPECT_NEAR(center(*row, *line).y, 50 + 20 * (i + 1), 0.01);
    }
    EXPECT_TRUE(std::none_of(all.images.begin(), all.images.end(),
                             [](auto const* image) { return image->asset() != "images/ios7icons.png"; }));
}

// The lower lines stack from the running position: under the block for balls, under the cards, under the
// text lines; 20 further down with a jackpot, except the date caption.
TEST_F(GameRows, LowerLinesStackFromTheRunningPosition) {
    struct Case {
        std::string id, numbers;
        bool jackpot;
        std::vector<std::string> lines; // the separator shows as "-"
    } const cases[] = {
        {"P5", "05-12-23-34-45,Bonus: 10", false, {"Bonus: 10", "Next Draw Date: Tuesday, March 08, 2016"}},
        {"P5",
         "05-12-23-34-45,Bonus: 10",
         true,
         {"Bonus: 10", "-", "Next Draw Date: Tuesday, March 08, 2016", "Next Jackpot: $1.5 Million"}},
        {"K8",
         "1-2-3-4-5-6-7-8",
         true,
         {"-", "Next Draw Date: Tuesday, March 08, 2016", "Next Jackpot: $1.5 Million"}},
        {"NE2", "3-5-16", false, {"Month / Day / Year", "Next Draw Date: Tuesday, March 08, 2016"}},
        {"NE2",
         "3-5-16",
         true,
         {"Month / Day / Year", "-", "Next Draw Date: Tuesday, March 08, 2016",
          "Next Jackpot: $1.5 Million"}},
        {"PC",
         "10H-QS-3D",
         true,
         {"-", "Next Draw Date: Tuesday, March 08, 2016", "Next Jackpot: $1.5 Million"}},
        {"CA3",
         "Gold Horse-Lucky Star,Race Time: 1:41.2",
         false,
         {"Next Draw Date: Tuesday, March 08, 2016"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id + " " + c.numbers + (c.jackpot ? " jackpot" : ""));
        auto row =
            draw(game_of(c.id, c.numbers, c.jackpot ? std::optional<std::string>("1500000") : std::nullopt));
        auto all = shown(*row);
        auto const* title = all.texts[0];
        auto const* date = all.texts[1];
        float r = 0;
        if (c.id == "CA3") {
            float lines_height = 0;
            for (auto const* text : all.texts)
                if (text->font_size() == 18 && text != date)
                    lines_height += text->height();
            r = lines_height + title->height() + 45;
        } else if (c.id == "PC") {
            r = 80 + title->height() + 15 + (c.jackpot ? 30 : 0);
        } else {
            r = title->height() + date->height() + items_span(*row).height() + 20;
        }
        float shift = c.jackpot ? 20 : 0;
        for (auto const& expected : c.lines) {
            SCOPED_TRACE(expected);
            if (expected == "-") {
                ASSERT_EQ(all.lines.size(), 1u);
                auto const* separator = all.lines[0];
                auto at = bounds(*row, *separator);
                EXPECT_NEAR(separator->from().x, 64, 0.01);
                EXPECT_NEAR(separator->to().x, 256, 0.01);
                EXPECT_NEAR(at.top, r + shift, 0.01);
                EXPECT_EQ(separator->stroke_color(), platform::grey(0.1f));
                EXPECT_FLOAT_EQ(separator->alpha(), 0.1f);
                r += at.height() + 20;
                continue;
            }
            auto const* text = text_of(all, expected);
            ASSERT_NE(text, nullptr);
            auto at = bounds(*row, *text);
            bool caption = expected == "Month / Day / Year";
            EXPECT_NEAR(at.top, r + (caption ? 0 : shift), 0.01);
            EXPECT_NEAR((at.left + at.right) / 2, 160, 0.01);
            r += at.height();
        }
        if (!c.jackpot) {
            EXPECT_TRUE(all.lines.empty());
        }
    }
}

TEST_F(GameRows, NextJackpotAndCaptionLooks) {
    auto row = draw(game_of("NE2", "3-5-16", "2500"));
    auto all = shown(*row);
    auto const* jackpot = text_of(all, "Next Jackpot: $2,500");
    ASSERT_NE(jackpot, nullptr);
    expect_embossed(*jackpot, app::myapp().font, 20, second());
    auto const* caption = text_of(all, "Month / Day / Year");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font(), app::myapp().font);
    EXPECT_EQ(caption->font_size(), 20);
    EXPECT_EQ(caption->fill_color(), platform::grey(0.375f));

    auto no_number = draw(game_of("P3", "1-2-3", "soon"));
    EXPECT_NE(text_of(shown(*no_number), "Next Jackpot: 0"), nullptr);
}

TEST_F(GameRows, ArrowSitsAtTheRightEdgeHalfWayDown) {
    for (float width : {320.0f, 480.0f}) {
        auto game = game_of("K20", "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20");
        auto row = draw(game, width);
        auto const* arrow = shown(*row).images.back();
        EXPECT_EQ(arrow->asset(), "images/ios7icons.png");
        EXPECT_EQ(arrow->frame(), 15);
        EXPECT_EQ(arrow->width(), 40);
        EXPECT_EQ(arrow->height(), 40);
        auto at = center(*row, *arrow);
        EXPECT_NEAR(at.x, width - 20, 0.01);
        EXPECT_NEAR(at.y, screens::game_row_height(game, data::read_draw(game)) / 2, 0.01);
        EXPECT_NEAR(items_span(*row).center().x, width / 2, 0.01);
    }
}

TEST_F(GameRows, EveryDrawingStartsOneFeedPrefetchOneRulesDownloadAndOneJackpotRequest) {
    auto game = game_of("IA7", "1-2-3");
    auto before = transfers().size();
    for (int drawing = 1; drawing <= 2; ++drawing) {
        draw(game);
        auto const& all = transfers();
        ASSERT_EQ(all.size(), before + 3 * drawing);
        auto const& prefetch = all[all.size() - 3];
        EXPECT_EQ(prefetch.kind, platform::TransferRecord::Kind::download);
        EXPECT_EQ(prefetch.url, data::feed_url("IA7"));
        EXPECT_EQ(prefetch.file, "IA7.rss");
        // No rules are served here, so none are cached and each drawing asks again.
        auto const& rules = all[all.size() - 2];
        EXPECT_EQ(rules.kind, platform::TransferRecord::Kind::download);
        EXPECT_EQ(rules.url, data::rules_url("IA7"));
        EXPECT_EQ(rules.file, data::rules_file("IA7"));
        auto const& jackpot = all.back();
        EXPECT_EQ(jackpot.kind, platform::TransferRecord::Kind::request);
        EXPECT_EQ(jackpot.url, data::jackpot_url("IA7", "2016-3-5"));
    }
}

TEST_F(GameRows, AFailedJackpotRequestShowsNothing) {
    auto row = draw(game_of("IA7", "1-2-3"));
    auto children = row->num_children();
    settle();
    EXPECT_EQ(row->num_children(), children);
    EXPECT_EQ(text_of(shown(*row), "0"), nullptr);
}

// A data server that knows the jackpots of three games on 5 March 2016.
class JackpotRows : public rowtest::ServedRows<GameRows> {
protected:
    static void SetUpTestSuite() {
        serve({
            {"jackpots/IA7/2016-03-05.txt", "1500000"},
            {"jackpots/CA3/2016-03-05.txt", "250000"},
            {"jackpots/IAX/2016-03-05.txt", "not announced"},
            {"jackpots/MIPOKR/2016-03-05.txt", "125000"},
        });
    }
};

TEST_F(JackpotRows, AnswerShowsBesideItsIconUnderTheDate) {
    struct Case {
        std::string id, numbers;
        char const* amount; // nothing for a game the server has no jackpot for
        bool below_lines;   // "CA3" with a second part: under its text lines
    } const cases[] = {
        {"IA7", "1-2-3", "$1.5 Million", false},
        {"IAX", "1-2-3", "0", false},
        {"CA3", "Gold Horse-Lucky Star,Race Time: 1:41.2", "$250,000", true},
        {"CA3", "Gold Horse-Lucky Star", "$250,000", false},
        {"IA8", "1-2-3", nullptr, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id + " " + c.numbers);
        app::myapp().jackpotAnswers = {}; // each case as in a fresh run
        auto row = draw(game_of(c.id, c.numbers));
        auto before = shown(*row);
        settle();
        auto after = shown(*row);
        if (!c.amount) {
            EXPECT_EQ(after.texts.size(), before.texts.size());
            EXPECT_EQ(after.images.size(), before.images.size());
            continue;
        }
        ASSERT_EQ(after.texts.size(), before.texts.size() + 1);
        ASSERT_EQ(after.images.size(), before.images.size() + 1);
        auto const* amount = after.texts.back();
        EXPECT_EQ(amount->text(), c.amount);
        // Heard without its icon, the amount says what it is.
        EXPECT_EQ(amount->accessible_name(), std::string("Jackpot ") + c.amount);
        expect_embossed(*amount, app::myapp().font, 28, second());
        float y = 45 + 30;
        if (c.below_lines)
            for (auto const* text : before.texts)
                if (text->font() == app::myapp().font && text->font_size() == 18)
                    y += text->height();
        y += c.below_lines ? 5 : 0;
        auto at = center(*row, *amount);
        EXPECT_NEAR(at.x, 172, 0.01);
        EXPECT_NEAR(at.y, y, 0.01);
        auto const* icon = after.images.back();
        EXPECT_EQ(icon->asset(), "images/jackpotIcon.png");
        EXPECT_FLOAT_EQ(icon->height(), amount->height());
        EXPECT_FLOAT_EQ(icon->width(), amount->height());
        auto icon_at = center(*row, *icon);
        EXPECT_NEAR(icon_at.x, 160 - amount->width() / 2, 0.01);
        EXPECT_NEAR(icon_at.y, y, 0.01);
    }
}

// The answer lands in the place its layout kept for it, clear of the cards.
TEST_F(JackpotRows, ACardGamesJackpotLeavesItsCardsInView) {
    auto game = game_of("MIPOKR", "10H-QS-3D-AC-5S", "125000");
    auto row = draw(game);
    settle();
    auto all = shown(*row);
    auto const* amount = text_of(all, "$125,000");
    ASSERT_NE(amount, nullptr);
    auto layout = screens::game_row_layout(game, data::read_draw(game), 320);
    auto place = layout.element(layout.reserved().front()).box();
    EXPECT_NEAR(bounds(*row, *amount).top, place.top, 0.01);
    EXPECT_NEAR(bounds(*row, *amount).bottom, place.bottom, 0.01);
    auto const* icon = all.images.back();
    ASSERT_EQ(icon->asset(), "images/jackpotIcon.png");
    int cards = 0;
    for (auto const* image : all.images) {
        if (image == icon || image->asset() == "images/ios7icons.png")
            continue;
        ++cards;
        EXPECT_FALSE(bounds(*row, *image).intersects(bounds(*row, *amount))) << image->asset();
        EXPECT_FALSE(bounds(*row, *image).intersects(bounds(*row, *icon))) << image->asset();
    }
    EXPECT_EQ(cards, 5);
}

TEST_F(JackpotRows, ALateAnswerForARowThatHasGoneChangesNothing) {
    auto game = game_of("IA7", "1-2-3");
    auto removed = draw(game);
    auto removed_children = removed->num_children();
    removed->remove_self();
    draw(game, 320, false); // its only holder lets go at once
    auto kept = draw(game);
    auto kept_children = kept->num_children();
    settle();
    EXPECT_EQ(removed->num_children(), removed_children);
    EXPECT_EQ(text_of(shown(*removed), "$1.5 Million"), nullptr);
    EXPECT_EQ(kept->num_children(), kept_children + 2);
    EXPECT_NE(text_of(shown(*kept), "$1.5 Million"), nullptr);
}

// The state page's row of a catalogue game with a hostile latest draw shows the first 40 items.
TEST_F(GameRows, ItemsBeyondTheBoundAreLeftOut) {
    std::string text = "1";
    for (int i = 2; i <= 1000; ++i)
        text += "-" + std::to_string(i);
    auto mark = engine().log().size();
    auto read = data::read_draws({game_of("P5", text)});
    EXPECT_EQ(engine().log().size() - mark, 1u);
    auto row = new_row();
    screens::draw_game_row(row, game_of("P5", text), read[0], 320);
    std::size_t balls = 0;
    for (auto const* image : shown(*row).images)
        balls += image->asset().ends_with("Ball.png") ? 1 : 0;
    EXPECT_EQ(balls, 40u);
}

class ChangingJackpotRows : public rowtest::ChangingRows<GameRows> {};

// A refresh redraws the rows: a failed answer keeps the game's last good amount, a new one replaces it.
TEST_F(ChangingJackpotRows, TheLastGoodAnswerOfAGameShowsUntilANewOneComes) {
    struct Step {
        char const* name;
        std::optional<std::string> served; // nothing: the request fails
        char const* before_answer;         // what the row shows as it is drawn
        char const* after_answer;
    } const steps[] = {
        {"first answer", "1500000", nullptr, "$1.5 Million"},
        {"failed answer", std::nullopt, "$1.5 Million", "$1.5 Million"},
        {"new answer", "2000000", "$1.5 Million", "$2 Million"},
        {"failed again", std::nullopt, "$2 Million", "$2 Million"},
    };
    auto game = game_of("IA7", "1-2-3");
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.served)
            serve("jackpots/IA7/2016-03-05.txt", *step.served);
        else
            withdraw("jackpots/IA7/2016-03-05.txt");
        auto row = draw(game);
        for (char const* expected : {step.before_answer, step.after_answer}) {
            auto all = shown(*row);
            int amounts = 0, icons = 0;
            for (auto const* text : all.texts)
                amounts += text->font_size() == 28;
            for (auto const* image : all.images)
                icons += image->asset() == "images/jackpotIcon.png";
            EXPECT_EQ(amounts, expected ? 1 : 0);
            EXPECT_EQ(icons, expected ? 1 : 0);
            if (expected) {
                EXPECT_NE(text_of(all, expected), nullptr) << expected;
            }
            settle();
        }
        row->remove_self();
    }
}

} // namespace
