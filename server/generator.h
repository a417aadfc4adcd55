#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace server {

// Writes a sample data folder: states.json (the catalogue), feeds/<game>.json, jackpots/<game>/<date>.txt,
// payouts/<game>/<date>.json and locations/<game>/<date>.txt, with the recent draws up to `today`. The
// same seed and day give the same files. Throws std::runtime_error when a file cannot be written.
void generate_data(std::filesystem::path const& folder, std::uint64_t seed, std::chrono::sys_days today);

} // namespace server
