#include "server/package.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace server {

namespace {

using json = nlohmann::ordered_json;

std::string const server_url = "http://127.0.0.1:8080";

// First and second colour of each state's edition, by palette name.
std::map<std::string, std::pair<std::string, std::string>> const state_colours = {
    {"Arizona", {"orange", "lightBlue"}},   {"California", {"blue", "yellow"}},
    {"Colorado", {"green", "blue"}},        {"Florida", {"orange", "green"}},
    {"Georgia", {"blue", "red"}},           {"Illinois", {"red", "darkBlue"}},
    {"Michigan", {"green", "white"}},       {"Nebraska", {"red", "yellow"}},
    {"New Jersey", {"purple", "orange"}},   {"New York", {"medBlue", "red"}},
    {"Oregon", {"lightGreen", "darkBlue"}}, {"Pennsylvania", {"darkBlue", "yellow"}},
    {"Texas", {"lightBlue", "red"}},        {"Washington D.C.", {"pink", "purple"}},
};

// For states of a data folder that the table does not know.
std::vector<std::pair<std::string, std::string>> const spare_colours = {
    {"blue", "red"}, {"orange", "lightBlue"}, {"green", "yellow"}, {"purple", "pink"}};

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(std::filesystem::path const& path, std::string const& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

json profile_row(int index, std::string const& first, std::string const& second) {
    auto unit = [&](int kind) {
        return "ca-app-pub-0000000000000000/" + std::to_string(1000000000 + index * 10 + kind);
    };
    return {{"iosID", std::to_string(1100000000 + index)},
            {"firstColor", first},
            {"secondColor", second},
            {"bannerAndroid", unit(1)},
            {"intAndroid", unit(2)},
            {"bannerIOS", unit(3)},
            {"intIOS", unit(4)}};
}

json fonts_of(std::filesystem::path const& file) {
    json fonts = json::parse(read_file(file), nullptr, false);
    if (!fonts.is_object())
        throw std::runtime_error(file.string() + " does not hold a JSON object");
    if (fonts.size() == 1 && fonts.contains("fonts") && fonts["fonts"].is_object())
        return fonts["fonts"];
    return fonts;
}

} // namespace

std::string profile_key(std::string_view state_name) {
    std::string key;
    for (char c : state_name)
        if (c != '.' && c != ' ')
            key += c;
    return key;
}

void make_package(PackageOptions const& options) {
    if (options.edition != "State" && options.edition != "All")
        throw std::runtime_error("the edition is State or All, not \"" + options.edition + "\"");
    std::string catalogue_text = read_file(options.data / "states.json");
    json catalogue = json::parse(catalogue_text, nullptr, false);
    if (!catalogue.is_array() || catalogue.empty())
        throw std::runtime_error((options.data / "states.json").string() + " is no list of states");

    std::vector<std::string> names;
    for (auto const& entry : catalogue) {
        std::string name;
        if (entry.contains("@attributes") && entry["@attributes"].contains("stateprov_name") &&
            entry["@attributes"]["stateprov_name"].is_string())
            name = entry["@attributes"]["stateprov_name"];
        if (name.empty())
            throw std::runtime_error("a state of the catalogue has no stateprov_name");
        names.push_back(name);
    }
    std::string default_state = options.default_state.empty() ? names.front() : options.default_state;
    if (std::find(names.begin(), names.end(), default_state) == names.end())
        throw std::runtime_error("the catalogue has no state named \"" + default_state + "\"");

    json profiles;
    profiles["Default"] = profile_row(0, "blue", "darkBlue");
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto known = state_colours.find(names[i]);
        auto const& colours =
            known != state_colours.end() ? known->second : spare_colours[i % spare_colours.size()];
        profiles[profile_key(names[i])] = profile_row(int(i) + 1, colours.first, colours.second);
    }

    json settings;
    settings["appType"] = options.edition;
    settings["State"] = default_state;
    settings["serverURL"] = server_url;
    settings["ads"] = {{"loadDelayMs", 500}, {"neverFill", false}, {"failLoads", false}};
    settings["stateProfile"] = profiles;
    if (!options.fonts.empty() && std::filesystem::exists(options.fonts))
        settings["fonts"] = fonts_of(options.fonts);

    std::filesystem::create_directories(options.output);
    write_file(options.output / "build-settings.json", settings.dump(2) + "\n");
    write_file(options.output / "states.rss", catalogue_text);
}

} // namespace server
