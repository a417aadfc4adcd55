#pragma once

#include "platform/files.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Records saved as JSON files in the documents directory.
class JsonStore {
  public:
    explicit JsonStore(Files const& files, Logger log = {});

    // Atomic replace of the named file.
    bool save(nlohmann::json const& record, std::string const& file_name) const;
    // Nothing for a missing file, and for one that does not decode as a JSON object (with a log line).
    std::optional<nlohmann::json> load(std::string const& file_name) const;

  private:
    Files const& m_files;
    Logger m_log;
};

// Decodes text without throwing; nothing for text that is not JSON.
std::optional<nlohmann::json> parse_json(std::string_view text);

} // namespace platform
