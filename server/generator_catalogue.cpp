/*
 * Holds the table of states with their cities and games, and builds the catalogue from it.
 * runners_of searches the table for the states that run a game, catalogue_element describes a game
 * by its latest draw, and catalogue_document places those elements under each state. The elements
 * must be complete before the document is built.
 */
#include "server/generator_catalogue.h"

#include "server/generator_feeds.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace server::sample {

// The order here is the order of the catalogue, for the states and for the games within each. An
// id added here needs a game that the generator makes an element for.
std::vector<State> const states = {
    {"Arizona",
     "AZ",
     {"Phoenix", "Tucson", "Mesa", "Flagstaff"},
     {"101", "113", "AZPICK", "AZF5", "AZP3", "AZTT"}},
    {"California",
     "CA",
     {"Los Angeles", "San Diego", "Fresno", "Sacramento"},
     {"101", "113", "CASL", "CAF5", "CA3", "CAD3", "CAD4"}},
    {"Colorado", "CO", {"Denver", "Pueblo", "Boulder"}, {"101", "113", "COLTP", "COC5", "COP3"}},
    {"Florida",
     "FL",
     {"Miami", "Tampa", "Orlando", "Jacksonville"},
     {"101", "113", "FLLT", "FLJT", "FLF5", "FLP3", "FLP4"}},
    {"Georgia", "GA", {"Atlanta", "Savannah", "Macon"}, {"101", "113", "GAKENO", "GAC3", "GAC4", "GAF5"}},
    {"Illinois",
     "IL",
     {"Chicago", "Peoria", "Springfield"},
     {"101", "113", "ILLOT", "ILLDL", "ILP3", "ILP4"}},
    {"Michigan",
     "MI",
     {"Detroit", "Grand Rapids", "Lansing", "Flint"},
     {"101", "113", "MIKENO", "MIPOKR", "MI47", "MIF5", "MID3", "MID4"}},
    {"Nebraska", "NE", {"Omaha", "Lincoln", "Kearney"}, {"101", "113", "NE2", "NEP3", "NEP5"}},
    {"New Jersey",
     "NJ",
     {"Newark", "Trenton", "Paterson", "Camden"},
     {"101", "113", "NJPK6", "NJC5", "NJP3", "NJP4", "NJQD"}},
    {"New York",
     "NY",
     {"Albany", "Buffalo", "Rochester", "Syracuse", "Brooklyn"},
     {"101", "113", "NYLOT", "NYC4L", "NYTK5", "NYNUM", "NYWIN4", "NYPK10", "NYCARD"}},
    {"Oregon", "OR", {"Portland", "Salem", "Eugene"}, {"101", "113", "ORMEGA", "OR4", "ORLL", "ORKENO"}},
    {"Pennsylvania",
     "PA",
     {"Philadelphia", "Pittsburgh", "Allentown", "Erie"},
     {"101", "113", "PAM6", "PAC5", "PAP3", "PAP4", "PAQNTO"}},
    {"Texas",
     "TX",
     {"Houston", "Dallas", "Austin", "El Paso"},
     {"101", "113", "TXLOT", "TXTS", "TXAON", "TXP3", "TXD4", "TXC5"}},
    {"Washington D.C.", "DC", {"Washington"}, {"101", "113", "DC3", "DC4", "DC5", "DCL10"}},
};

// The pointers lead into the constant table above, so they stay valid while the program runs. A
// game that no state lists gives an empty result.
std::vector<State const*> runners_of(Game const& game) {
    std::vector<State const*> runners;
    for (State const& state : states)
        if (std::find(state.games.begin(), state.games.end(), game.id) != state.games.end())
            runners.push_back(&state);
    return runners;
}

json catalogue_element(Game const& game, Draw const& latest) {
    // Undoes the join in DrawMaker::make: part 0 is the numbers and part i belongs to extra i - 1,
    // as a missing extra still leaves a placeholder.
    Items parts = split(latest.numbers, ',');
    json element;
    element["@attributes"] = {{"game_id", game.id}, {"game_name", game.name}};
    element["lastdraw_date"] = us_date(latest.date);
    Items shown = {parts[0]};
    std::optional<std::pair<std::string, std::string>> extra;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Has to come before the lookup below, because make stores no value for a missing extra
        // and at would throw.
        if (parts[i] == "extraInfo")
            continue;
        // Moves one extra out of the numbers into fields of its own. With catalogue_extra 0,
        // "3-8-21,A: 5,B: 2" is shown as "3-8-21,B: 2", with extraName A and extraNumbers 5.
        if (int(i) - 1 == game.catalogue_extra) {
            auto const& label = game.extras[std::size_t(game.catalogue_extra)].label;
            extra = {label, latest.extras.at(label)};
            continue;
        }
        shown.push_back(parts[i]);
    }
    element["lastdraw_numbers"] = joined(shown, ',');
    element["nextdraw_date"] = us_date(draw_after(game, latest.date));
    // The amount for the coming draw, to go with nextdraw_date, not the one just played for.
    if (game.jackpot_base > 0)
        element["jackpot"] = std::to_string(latest.next_jackpot);
    if (extra) {
        element["extraName"] = extra->first;
        element["extraNumbers"] = extra->second;
    }
    return element;
}

json catalogue_document(std::map<std::string, json> const& elements) {
    json catalogue = json::array();
    for (State const& state : states) {
        json entry;
        entry["@attributes"] = {{"stateprov_name", state.name}, {"stateprov_id", state.id}};
        entry["game"] = json::array();
        // A game run by several states is copied under each of them. An id without an element
        // makes at throw std::out_of_range.
        for (auto const& id : state.games)
            entry["game"].push_back(elements.at(id));
        catalogue.push_back(entry);
    }
    return catalogue;
}

} // namespace server::sample
