#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace data {

inline constexpr char alerts_file[] = "alerts.json";
// Where a saved file that cannot be read is set aside, so that nothing of it is lost.
inline constexpr char alerts_aside_file[] = "alerts.json.bad";
inline constexpr char alerts_unreadable[] = "Your alerts could not be read.";
// The choices of every game of the largest state take a few KiB.
inline constexpr std::size_t max_alerts_bytes = 64 * 1024;

// The jackpot sizes a player may be told of.
inline constexpr std::array<double, 6> jackpot_steps = {100e6, 200e6, 300e6, 500e6, 750e6, 1000e6};

// What the player wants to be told of one game.
struct GameAlerts {
    bool newResults = false;
    // Told once when the jackpot reaches this amount.
    std::optional<double> jackpotOver = std::nullopt;
    bool numbersWon = false;

    bool any() const { return newResults || jackpotOver || numbersWon; }
    bool operator==(GameAlerts const&) const = default;
};

// Every game's choices, one object per game id, as the file holds them: members this edition does not
// know are kept when the file is written again.
struct Alerts {
    nlohmann::json record = nlohmann::json::object();
    // The file was there but did not decode; it has been set aside.
    bool unreadable = false;
};

// A member of the wrong type reads as off; a jackpot line that is no positive amount as none.
GameAlerts alerts_of(Alerts const& alerts, std::string const& gameId);
void set_alerts(Alerts& alerts, std::string const& gameId, GameAlerts const& chosen);

// The saved file; a missing one, or one that does not decode as an object, gives no alerts.
Alerts read_alerts();
// The same, for the page that edits the choices: a file that does not decode is set aside first.
Alerts load_alerts();
// Replaces the file atomically.
bool save_alerts(Alerts const& alerts);

} // namespace data
