#include "data/kept_answers.h"

namespace data {

std::optional<std::string> KeptAnswers::find(std::string const& key) const {
    auto found = m_by_key.find(key);
    if (found == m_by_key.end())
        return std::nullopt;
    return found->second->answer;
}

void KeptAnswers::keep(std::string const& key, std::string answer) {
    if (auto found = m_by_key.find(key); found != m_by_key.end()) {
        m_bytes -= size_of(*found->second);
        m_entries.erase(found->second);
        m_by_key.erase(found);
    }
    Entry entry{key, std::move(answer)};
    if (size_of(entry) > byte_limit)
        return;
    m_bytes += size_of(entry);
    m_entries.push_front(std::move(entry));
    m_by_key[key] = m_entries.begin();
    while (m_bytes > byte_limit) {
        m_bytes -= size_of(m_entries.back());
        m_by_key.erase(m_entries.back().key);
        m_entries.pop_back();
    }
}

nlohmann::json KeptAnswers::to_json() const {
    auto saved = nlohmann::json::array();
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        saved.push_back({entry->key, entry->answer});
    return saved;
}

KeptAnswers KeptAnswers::from_json(nlohmann::json const& saved) {
    KeptAnswers kept;
    if (!saved.is_array())
        return kept;
    for (auto const& pair : saved)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            kept.keep(pair[0].get<std::string>(), pair[1].get<std::string>());
    return kept;
}

} // namespace data
