#include "platform/json_store.h"

namespace platform {

namespace {

// Counts the brackets outside texts; in a well-formed document that is its nesting. (The parser's own
// depth callback costs time in proportion to the siblings of every value.)
bool nests_too_deep(std::string_view text) {
    int depth = 0;
    bool in_text = false, escaped = false;
    for (char c : text) {
        if (in_text) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_json_depth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

JsonStore::JsonStore(Files const& files, Logger log) : m_files(files), m_log(or_stderr(std::move(log))) {}

bool JsonStore::save(nlohmann::json const& record, std::string const& file_name) const {
    std::string text;
    try {
        text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (std::exception const& error) {
        m_log("could not encode \"" + printable(file_name) + "\": " + error.what());
        return false;
    }
    return m_files.write_atomically(file_name, Directory::documents, text);
}

std::optional<nlohmann::json> JsonStore::load(std::string const& file_name) const {
    auto text = m_files.read(file_name, Directory::documents);
    if (!text)
        return std::nullopt;
    auto record = parse_json(*text);
    if (!record || !record->is_object()) {
        m_log("\"" + printable(file_name) + "\" does not hold a JSON object; ignored");
        return std::nullopt;
    }
    return record;
}

std::optional<nlohmann::json> parse_json(std::string_view text) {
    if (nests_too_deep(text))
        return std::nullopt;
    try {
        auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace platform
