#include "server/publisher.h"

#include "server/archive.h"
#include "server/csv_records.h"
#include "server/game_rules.h"
#include "server/generator_catalogue.h"
#include "server/row_reader.h"
#include "server/rules_payouts.h"
#include "server/sample_text.h"

#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace server {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Every feed holds this many of its game's latest draws, as the sample's feeds do.
constexpr std::size_t feed_draws = 24;

void write_file(fs::path const& path, std::string const& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string padded(int number) {
    return number < 10 && number >= 0 ? "0" + std::to_string(number) : std::to_string(number);
}

// "02-40-41-47-66,Powerball: 26,Power Play: 5x", as the app reads a feed's numbers.
std::string numbers_of(GameEra const* era, PublishedDraw const& draw) {
    bool digits = era && era->kind == DrawKind::digits;
    auto shown = [&](int number) { return digits ? std::to_string(number) : padded(number); };
    std::string text;
    for (auto number : draw.numbers)
        text += (text.empty() ? "" : "-") + shown(number);
    if (draw.bonus)
        text +=
            "," + (era && era->bonus ? era->bonus->name : std::string("Bonus")) + ": " + shown(*draw.bonus);
    if (draw.multiplier)
        text += "," + (era && era->multiplier ? era->multiplier->name : std::string("Multiplier")) + ": " +
                std::to_string(*draw.multiplier) + "x";
    return text;
}

std::chrono::sys_days day_of(std::string const& iso) {
    using namespace std::chrono;
    return sys_days(year(std::stoi(iso.substr(0, 4))) / month(unsigned(std::stoi(iso.substr(5, 2)))) /
                    day(unsigned(std::stoi(iso.substr(8, 2)))));
}

// The first day after the draw on the era's draw days; none without a schedule.
std::optional<std::chrono::sys_days> next_draw(GameRules const& rules, std::string const& date) {
    static char const* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (auto const& era : rules.document["eras"]) {
        if (!era.contains("schedule") || era["from"] > date)
            continue;
        auto const& days = era["schedule"].value("days", nlohmann::json::array());
        if (!days.is_array() || days.empty())
            return std::nullopt;
        auto day = day_of(date);
        for (int step = 1; step <= 7; ++step) {
            auto next = day + std::chrono::days(step);
            std::string name = names[std::chrono::weekday(next).c_encoding()];
            for (auto const& listed : days)
                if (listed == name)
                    return next;
        }
    }
    return std::nullopt;
}

using JackpotKey = std::pair<std::string, std::string>; // game, date

std::map<JackpotKey, Jackpot> read_jackpots(fs::path const& file) {
    std::map<JackpotKey, Jackpot> jackpots;
    if (file.empty())
        return jackpots;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the jackpots file " + file.string());
    std::string fault;
    bool header = true;
    auto amount = [](std::string const& text) -> std::optional<long long> {
        if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoll(text);
    };
    read_csv_records(in, [&](SourceRecord const& record) {
        auto where = file.string() + ":" + std::to_string(record.line) + ": ";
        if (header) {
            header = false;
            if (record.fields != std::vector<std::string>{"game", "date", "jackpot", "cash value"})
                fault = where + "the header is not game,date,jackpot,cash value";
            return fault.empty();
        }
        auto date = record.fields.size() == 4 ? published_date(record.fields[1]) : std::nullopt;
        auto jackpot = record.fields.size() == 4 ? amount(record.fields[2]) : std::nullopt;
        auto cash = record.fields.size() == 4 ? amount(record.fields[3]) : std::nullopt;
        if (!date || !jackpot || (!cash && !record.fields[3].empty())) {
            fault = where + "not a game, a date and two amounts of dollars";
            return false;
        }
        jackpots[{record.fields[0], *date}] = {*jackpot, cash};
        return true;
    });
    if (!fault.empty())
        throw std::runtime_error(fault);
    return jackpots;
}

std::string state_id_of(std::string const& name) {
    for (auto const& state : sample::states)
        if (state.name == name)
            return state.id;
    std::string id;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)) && id.size() < 2)
            id += char(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

class TreeWriter {
public:
    TreeWriter(fs::path tree, std::map<JackpotKey, Jackpot> jackpots)
        : m_tree(std::move(tree)), m_jackpots(std::move(jackpots)) {}

    // Writes the game's files; returns its catalogue element, none when it has no draws.
    std::optional<json> write_game(Archive const& archive, ArchivedGame const& game) {
        auto rules = parse_rules(nlohmann::json::parse(game.rules), "the archive's rules of " + game.game_id);
        bool has_jackpot = false;
        for (auto const& era : rules.eras)
            for (auto const& tier : era.tiers)
                has_jackpot = has_jackpot || tier.jackpot;

        json feed = json::array(), year_draws = json::array();
        std::string year;
        std::optional<json> element;
        auto flush_year = [&] {
            if (!year.empty())
                write_file(m_tree / "history" / game.game_id / (year + ".json"), year_draws.dump(2) + "\n");
            year_draws = json::array();
        };
        archive.each_draw(game.game_id, [&](ArchivedDraw const& archived) {
            auto const& draw = archived.draw;
            auto const* era = rules.era_on(draw.date);
            std::optional<Jackpot> jackpot;
            if (auto it = m_jackpots.find({game.game_id, draw.date}); it != m_jackpots.end())
                jackpot = it->second;
            json record = {{"date", draw.date}, {"lastDrawNumbers", numbers_of(era, draw)}};
            if (has_jackpot)
                record["nextJackpot"] = jackpot ? std::to_string(jackpot->amount) : "";
            if (draw.date.substr(0, 4) != year) {
                flush_year();
                // A year without draws between two with draws is an empty list, so that every year from
                // the first on answers.
                if (!year.empty())
                    for (int between = std::stoi(year) - 1; between > std::stoi(draw.date.substr(0, 4));
                         --between)
                        write_file(m_tree / "history" / game.game_id / (std::to_string(between) + ".json"),
                                   "[]\n");
                year = draw.date.substr(0, 4);
            }
            year_draws.push_back(record);
            if (feed.size() < feed_draws)
                feed.push_back(record);
            if (!element)
                element = catalogue_element(rules, draw, record);
            if (jackpot)
                write_file(m_tree / "jackpots" / game.game_id / (draw.date + ".txt"),
                           std::to_string(jackpot->amount));
            if (era)
                if (auto payouts = payouts_of(*era, draw, jackpot))
                    write_file(m_tree / "payouts" / game.game_id / (draw.date + ".json"),
                               payouts->dump(2) + "\n");
        });
        flush_year();
        // The draws come newest first: the last year written is the first the tree has, which the app's
        // past results reach back to.
        auto document = rules.document;
        if (!year.empty())
            document["firstYear"] = std::stoi(year);
        write_file(m_tree / "rules" / (game.game_id + ".json"), document.dump(2) + "\n");
        if (!element)
            return std::nullopt;
        write_file(m_tree / "feeds" / (game.game_id + ".json"), feed.dump(2) + "\n");
        return element;
    }

private:
    json catalogue_element(GameRules const& rules, PublishedDraw const& latest, json const& record) {
        json element;
        element["@attributes"] = {{"game_id", rules.game_id}, {"game_name", rules.name}};
        element["lastdraw_date"] = sample::us_date(day_of(latest.date));
        element["lastdraw_numbers"] = record["lastDrawNumbers"];
        if (auto next = next_draw(rules, latest.date)) {
            element["nextdraw_date"] = sample::us_date(*next);
            // The catalogue's jackpot is the next draw's, where the jackpots file has it.
            auto it = m_jackpots.find({rules.game_id, sample::iso_date(*next)});
            if (it != m_jackpots.end())
                element["jackpot"] = std::to_string(it->second.amount);
        }
        return element;
    }

    fs::path m_tree;
    std::map<JackpotKey, Jackpot> m_jackpots;
};

// Puts each element into its state's list, in place of the entry of the same game id.
void merge_into(json& catalogue, std::string const& state, json const& element) {
    auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](json const& candidate) {
        return candidate.is_object() && candidate.contains("@attributes") &&
               candidate["@attributes"].is_object() &&
               candidate["@attributes"].value("stateprov_name", "") == state;
    });
    if (entry == catalogue.end()) {
        catalogue.push_back(
            {{"@attributes", {{"stateprov_name", state}, {"stateprov_id", state_id_of(state)}}},
             {"game", json::array()}});
        entry = std::prev(catalogue.end());
    }
    auto& games = (*entry)["game"];
    if (!games.is_array())
        games = json::array();
    std::string id = element["@attributes"]["game_id"];
    for (auto& game : games)
        if (game.is_object() && game.contains("@attributes") && game["@attributes"].is_object() &&
            game["@attributes"].value("game_id", "") == id) {
            game = element;
            return;
        }
    games.push_back(element);
}

int site_number(fs::path const& folder) {
    auto name = folder.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9)
        return -1;
    return std::stoi(name);
}

} // namespace

fs::path site_of(fs::path const& data) {
    return data / "site";
}

fs::path publish_tree(PublishOptions const& options) {
    auto jackpots = read_jackpots(options.jackpots);
    Archive archive(options.data / "archive.sqlite");
    auto sites = options.data / "sites";
    fs::create_directories(sites);
    int number = 0;
    for (auto const& entry : fs::directory_iterator(sites))
        number = std::max(number, site_number(entry.path()) + 1);
    auto tree = sites / std::to_string(number);

    // The app keeps its state by the state's place in the catalogue, so the catalogue lists the states of
    // the packages' catalogue in their order, each with the games imported for it.
    json catalogue = json::array();
    for (auto const& state : sample::states)
        catalogue.push_back({{"@attributes", {{"stateprov_name", state.name}, {"stateprov_id", state.id}}},
                             {"game", json::array()}});
    if (!options.beside.empty()) {
        if (!fs::is_directory(options.beside))
            throw std::runtime_error("no data folder at " + options.beside.string());
        fs::copy(options.beside, tree, fs::copy_options::recursive);
        std::ifstream in(tree / "states.json", std::ios::binary);
        auto read = json::parse(in, nullptr, false);
        if (read.is_array())
            catalogue = read;
    }
    fs::create_directories(tree);
    TreeWriter writer(tree, std::move(jackpots));
    for (auto const& game : archive.games())
        if (auto element = writer.write_game(archive, game))
            merge_into(catalogue, game.state, *element);
    write_file(tree / "states.json", catalogue.dump(2) + "\n");

    // The swap: a new link renamed over the old one is one step for every reader.
    auto site = site_of(options.data), next = options.data / "site.next";
    auto previous = fs::is_symlink(site) ? fs::read_symlink(site) : fs::path();
    fs::remove(next);
    fs::create_symlink(fs::path("sites") / tree.filename(), next);
    fs::rename(next, site);
    // The tree before stays for the readers that are still in it; older ones go.
    for (auto const& entry : fs::directory_iterator(sites))
        if (entry.path().filename() != tree.filename() && entry.path().filename() != previous.filename())
            fs::remove_all(entry.path());
    return tree;
}

} // namespace server
