#pragma once

#include "data/catalogue.h"
#include "data/draw_numbers.h"
#include "data/game_feed.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace data {

// Real draws have at most 22 items and a bonus: the items and parts beyond these are neither laid out
// nor drawn, so that no outside text can make a row's layout grow without end.
inline constexpr std::size_t max_draw_items = 40;
// Longer items and parts are cut as shown texts are.
inline constexpr std::size_t max_part_characters = 200;

// A part after the first: "Multiplier: 2x" has the label "Multiplier" and the value "2x".
struct DrawExtra {
    std::string text; // the part whole
    std::string label;
    std::string value;
    bool marker = false; // the marker "extraInfo", never shown
};

// A draw's numbers text read once: what its rows lay out and what a ticket is checked against.
struct DrawRecord {
    DrawLayout layout = DrawLayout::balls;
    // The drawn items as written ("05" stays "05"); for "OR4" without its "-FREE" marks.
    std::vector<std::string> items;
    std::vector<Card> cards;          // a card draw's items
    std::vector<std::string> lines;   // a lines draw: the items, then the second part unless the marker
    std::optional<std::string> bonus; // the value a bonus ball carries
    std::vector<DrawExtra> extras;    // the parts after the first, in order
    std::optional<std::string> caption;
    // The game draws its second part as a ball of its own.
    bool bonus_ball_game = false;
    // What the row heights count: the ","-parts and the "-"-pieces of the whole numbers text, and
    // whether the second part holds the marker.
    std::size_t part_count = 0;
    std::size_t piece_count = 0;
    bool second_part_marked = false;
    // Items or parts were left out.
    bool cut = false;
};

// A feed's draw: a bonus ball only from a second part that is not the marker.
DrawRecord read_draw(Draw const& draw, std::string_view gameId);
// A catalogue game's latest draw, its extraName/extraNumbers pair appended as one more part.
DrawRecord read_draw(Game const& game);

// One record per draw or game, in order, with one log line for the document when any was cut.
std::vector<DrawRecord> read_draws(GameFeed const& feed, std::string const& gameId);
std::vector<DrawRecord> read_draws(std::vector<Game> const& games);

} // namespace data
