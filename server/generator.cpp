#include "server/generator.h"

#include "server/draw_maker.h"
#include "server/generator_answers.h"
#include "server/generator_catalogue.h"
#include "server/generator_feeds.h"
#include "server/generator_history.h"
#include "server/generator_payouts.h"
#include "server/generator_rules.h"
#include "server/sample_games.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

namespace {

using namespace sample;

void write_file(std::filesystem::path const& path, std::string const& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void generate_data(std::filesystem::path const& folder, std::uint64_t seed, std::chrono::sys_days today) {
    std::vector<Game> const games = all_games();
    std::map<std::string, json> elements;
    for (Game const& game : games) {
        std::vector<State const*> runners = runners_of(game);
        if (runners.empty())
            continue;

        DrawMaker maker(seed, game);
        std::vector<Draw> draws = maker.latest(today);
        json feed = json::array();
        for (std::size_t index = 0; index < draws.size(); ++index) {
            Draw const& draw = draws[index];
            std::string date = iso_date(draw.date);
            feed.push_back(feed_record(game, draw, index));

            Random random(Random::mix(seed, game.id + "/payouts", draw.date.time_since_epoch().count()));
            std::filesystem::path dated = std::filesystem::path(game.id) / (date + ".txt");
            if (auto jackpot = jackpot_answer(game, draw))
                write_file(folder / "jackpots" / dated, *jackpot);
            if (auto payouts = payouts_document(game, draw, index, random))
                write_file(folder / "payouts" / game.id / (date + ".json"), payouts->dump(2) + "\n");
            if (auto text = location_answer(game, draw, random, runners))
                write_file(folder / "locations" / dated, *text);
        }
        write_file(folder / "feeds" / (game.id + ".json"), feed.dump(2) + "\n");
        auto history = history_documents(game, maker, today);
        for (auto const& [year, document] : history)
            write_file(folder / "history" / game.id / (std::to_string(year) + ".json"),
                       document.dump(2) + "\n");
        auto rules = rules_document(game);
        rules["firstYear"] = history.rbegin()->first;
        write_file(folder / "rules" / (game.id + ".json"), rules.dump(2) + "\n");
        elements[game.id] = catalogue_element(game, draws.front());
    }
    write_file(folder / "states.json", catalogue_document(elements).dump(2) + "\n");
}

} // namespace server
