#include "ui/print_r.h"

#include "app/print.h"
#include "data/text_helpers.h"

#include <cstdio>

namespace ui {

namespace {

std::string identity(nlohmann::json const& table) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "table: %p", static_cast<void const*>(&table));
    return buffer;
}

std::string value_text(nlohmann::json const& value) {
    if (value.is_string())
        return value.get_ref<std::string const&>();
    if (value.is_number_float())
        return data::number_text(value.get<double>());
    return value.dump();
}

void print_entries(nlohmann::json const& table, std::string const& indent) {
    auto entry = [&](std::string const& key, nlohmann::json const& value) {
        std::string head = indent + "[" + key + "] => ";
        if (value.is_structured()) {
            app::print(head + identity(table) + " {");
            print_entries(value, indent + std::string(key.size() + 8, ' '));
            app::print(indent + std::string(key.size() + 6, ' ') + "}");
        } else if (value.is_string()) {
            app::print(head + "\"" + value.get_ref<std::string const&>() + "\"");
        } else {
            app::print(head + value_text(value));
        }
    };
    if (table.is_array()) {
        for (std::size_t i = 0; i < table.size(); ++i)
            entry(std::to_string(i + 1), table[i]);
    } else {
        for (auto const& [key, value] : table.items())
            entry(key, value);
    }
}

} // namespace

void print_r(nlohmann::json const& value) {
    if (value.is_structured()) {
        app::print(identity(value) + " {");
        print_entries(value, "  ");
        app::print("}");
    } else {
        app::print("  " + value_text(value));
    }
    app::print("");
}

} // namespace ui
