#pragma once

#include "data/catalogue.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace data {

inline constexpr char settings_file[] = "settings.json";

struct MenuItem {
    std::string gameId;
    std::string gamename;
};

// The saved choice of state. Fields of the wrong type read as absent; `record` is the object as
// loaded, so that a rewrite keeps what it does not change.
struct Settings {
    std::string stateName;
    nlohmann::json stateID; // text or number; null otherwise
    std::optional<long long> stateNum;
    std::optional<std::vector<MenuItem>> menuInfo;
    nlohmann::json record = nlohmann::json::object();
};

Settings parse_settings(nlohmann::json const& record);
// Nothing when no settings are saved (or the file is not a JSON object).
std::optional<Settings> load_settings();
// A record that cannot be written still loads for the rest of the run; the first such failure of the run
// raises the alert "Your choice could not be saved.".
bool save_settings(nlohmann::json const& record);
bool delete_settings();

nlohmann::json menu_info_of(StateEntry const& entry);
nlohmann::json settings_record(StateEntry const& entry, long long stateNum);

// The user's choice: the record, one feed prefetch per game in order, then the saved file.
void record_state(StateEntry const& entry, long long stateNum);

// First start of the single-state edition: records the packaged catalogue's last entry whose trimmed
// name equals the trimmed default state. False when none matches (nothing saved, nothing fetched).
bool create_first_run_settings(std::string const& defaultState);

// Builds the missing game list from the catalogue entry at the settings' stateNum, prefetches its feeds
// and saves the settings with their other keys unchanged. False when there is no such entry.
bool rebuild_menu_info(Settings& settings, StateCatalogue const& catalogue);

} // namespace data
