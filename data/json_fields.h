#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace data {

// Tolerant member access: a missing member, a wrong type or a non-object parent all read as absent.
inline nlohmann::json const* member(nlohmann::json const& object, char const* key) {
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

inline std::optional<std::string> text_member(nlohmann::json const& object, char const* key) {
    auto const* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

inline std::optional<long long> integer_member(nlohmann::json const& object, char const* key) {
    auto const* value = member(object, key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<long long>();
}

// An id kept as the document gives it, text or number; anything else reads as absent (null), so no
// subtree of outside data is ever carried along.
inline nlohmann::json scalar_member(nlohmann::json const& object, char const* key) {
    auto const* value = member(object, key);
    if (!value || !(value->is_string() || value->is_number()))
        return nullptr;
    return *value;
}

} // namespace data
