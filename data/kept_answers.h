#pragma once

#include <cstddef>
#include <list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace data {

// The last good plain-text answer for each key (a game's jackpot, a draw's location), kept so that a failed
// request shows what was shown before, in this run or, saved, in a later one. Bounded by size, whatever the
// server sends: beyond the limit the answers kept longest ago go first.
class KeptAnswers {
public:
    static constexpr std::size_t byte_limit = 1 << 20;

    std::optional<std::string> find(std::string const& key) const;
    void keep(std::string const& key, std::string answer);

    std::size_t bytes() const { return m_bytes; }

    // As saved: [key, answer] pairs, the one kept longest ago first. Back from what was saved, whatever it
    // holds: anything but such a pair of strings is left out.
    nlohmann::json to_json() const;
    static KeptAnswers from_json(nlohmann::json const& saved);

private:
    struct Entry {
        std::string key, answer;
    };
    static std::size_t size_of(Entry const& entry) { return entry.key.size() + entry.answer.size(); }

    // The most recently kept first.
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_by_key;
    std::size_t m_bytes = 0;
};

} // namespace data
