#include "data/game_rules.h"

#include "data/endpoints.h"
#include "data/json_fields.h"

#include <algorithm>
#include <cmath>

namespace data {

namespace {

using nlohmann::json;

// Rules speak of small things: texts past this are no names of a game's parts.
constexpr std::size_t max_rules_text = 200;

std::string short_text(json const& object, char const* key) {
    auto text = text_member(object, key).value_or("");
    return text.size() > max_rules_text ? std::string() : text;
}

std::optional<int> small_integer(json const& object, char const* key) {
    auto value = integer_member(object, key);
    if (!value || *value < -1'000'000 || *value > 1'000'000)
        return std::nullopt;
    return int(*value);
}

std::optional<double> amount(json const& object, char const* key) {
    auto const* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    double result = value->get<double>();
    if (!std::isfinite(result) || result < 0)
        return std::nullopt;
    return result;
}

bool flag(json const& object, char const* key) {
    auto const* value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::vector<std::string> short_texts(json const& object, char const* key, std::size_t most) {
    std::vector<std::string> result;
    auto const* values = member(object, key);
    if (!values || !values->is_array())
        return result;
    for (auto const& value : *values) {
        if (result.size() == most)
            break;
        if (value.is_string() && value.get_ref<std::string const&>().size() <= max_rules_text)
            result.push_back(value.get<std::string>());
    }
    return result;
}

std::optional<NumberRange> range(json const& object, char const* key) {
    auto const* value = member(object, key);
    if (!value)
        return std::nullopt;
    auto count = small_integer(*value, "count"), min = small_integer(*value, "min"),
         max = small_integer(*value, "max");
    if (!count || !min || !max || *count < 1 || *min > *max || *min < 0 || *max > 1000)
        return std::nullopt;
    return NumberRange{*count, *min, *max};
}

std::optional<GameKind> kind(json const& era) {
    auto text = short_text(era, "kind");
    if (text == "numbers")
        return GameKind::numbers;
    if (text == "digits")
        return GameKind::digits;
    if (text == "spots")
        return GameKind::spots;
    return std::nullopt;
}

std::optional<BonusRule> bonus(json const& era, NumberRange const& main) {
    auto const* value = member(era, "bonus");
    if (!value || !value->is_object())
        return std::nullopt;
    BonusRule rule;
    rule.name = short_text(*value, "name");
    rule.same_drum = short_text(*value, "drum") == "main";
    auto min = small_integer(*value, "min"), max = small_integer(*value, "max");
    rule.min = min.value_or(main.min);
    rule.max = max.value_or(main.max);
    if (rule.same_drum) {
        rule.min = main.min;
        rule.max = main.max;
    }
    if (rule.name.empty() || rule.min > rule.max)
        return std::nullopt;
    return rule;
}

std::optional<MultiplierRule> multiplier(json const& era) {
    auto const* value = member(era, "multiplier");
    if (!value || !value->is_object())
        return std::nullopt;
    MultiplierRule rule;
    rule.name = short_text(*value, "name");
    rule.option = flag(*value, "option");
    rule.price = amount(*value, "price").value_or(0);
    if (auto const* values = member(*value, "values"); values && values->is_array())
        for (auto const& factor : *values)
            if (factor.is_number_integer() && factor.get<long long>() >= 1 &&
                factor.get<long long>() <= 1000 && rule.values.size() < 20)
                rule.values.push_back(factor.get<int>());
    if (rule.name.empty())
        return std::nullopt;
    return rule;
}

std::optional<DrawSchedule> schedule(json const& era) {
    auto const* value = member(era, "schedule");
    if (!value || !value->is_object())
        return std::nullopt;
    DrawSchedule result;
    result.days = short_texts(*value, "days", 7);
    result.time = short_text(*value, "time");
    result.time_zone = short_text(*value, "timeZone");
    if (auto const* times = member(*value, "times"); times && times->is_object())
        for (auto const& [name, time] : times->items())
            if (time.is_string() && result.times.size() < 24 && name.size() <= max_rules_text)
                result.times.emplace_back(name, time.get<std::string>());
    return result;
}

PrizeTier tier(json const& value) {
    PrizeTier result;
    result.main = small_integer(value, "main").value_or(0);
    result.bonus = small_integer(value, "bonus");
    result.play = short_text(value, "play");
    result.ways = small_integer(value, "ways").value_or(0);
    result.match = short_text(value, "match");
    result.spots = small_integer(value, "spots").value_or(0);
    result.prize = amount(value, "prize");
    result.option_prize = amount(value, "optionPrize");
    result.jackpot = flag(value, "jackpot");
    result.parimutuel = flag(value, "parimutuel");
    result.prize_text = short_text(value, "prizeText");
    result.name = short_text(value, "name");
    return result;
}

// Whether a line could ever be made under the era: no drum asked for more than it holds.
bool drawable(RulesEra const& era) {
    int span = era.main.max - era.main.min + 1;
    if (era.kind == GameKind::digits)
        return era.main.min >= 0 && era.main.max <= 9 && era.main.count <= 10;
    if (era.main.count > span)
        return false;
    if (era.pick && (era.pick->min < 1 || era.pick->max > span || era.pick->min > era.pick->max))
        return false;
    return !(era.bonus && era.bonus->same_drum && era.main.count >= span);
}

std::optional<RulesEra> read_era(json const& value) {
    RulesEra era;
    era.from = short_text(value, "from");
    auto game_kind = kind(value);
    auto main = range(value, "main");
    if (!is_draw_date(era.from) || !game_kind || !main)
        return std::nullopt;
    era.kind = *game_kind;
    era.main = *main;
    if (era.kind == GameKind::spots) {
        auto const* pick = member(value, "pick");
        auto min = pick ? small_integer(*pick, "min") : std::nullopt;
        auto max = pick ? small_integer(*pick, "max") : std::nullopt;
        if (!min || !max)
            return std::nullopt;
        era.pick = NumberRange{0, *min, *max};
    }
    if (era.kind == GameKind::numbers)
        era.bonus = bonus(value, era.main);
    era.multiplier = multiplier(value);
    era.price = amount(value, "price").value_or(0);
    era.draws = short_texts(value, "draws", 24);
    era.schedule = schedule(value);
    if (auto const* tiers = member(value, "tiers"); tiers && tiers->is_array())
        for (auto const& entry : *tiers) {
            if (era.tiers.size() == max_rules_tiers)
                break;
            if (entry.is_object())
                era.tiers.push_back(tier(entry));
        }
    if (!drawable(era))
        return std::nullopt;
    return era;
}

} // namespace

RulesEra const* GameRules::era_on(std::string_view date) const {
    if (!is_draw_date(date))
        return nullptr;
    RulesEra const* found = nullptr;
    // Dates of one shape order as texts do.
    for (auto const& era : eras)
        if (era.from <= date)
            found = &era;
    return found;
}

std::optional<GameRules> parse_rules(nlohmann::json const& document) {
    if (!document.is_object())
        return std::nullopt;
    GameRules rules;
    rules.gameId = short_text(document, "gameId");
    rules.name = short_text(document, "name");
    if (auto year = small_integer(document, "firstYear"); year && *year >= 1900 && *year <= 9999)
        rules.first_year = year;
    auto const* eras = member(document, "eras");
    if (!eras || !eras->is_array())
        return std::nullopt;
    for (auto const& value : *eras) {
        if (rules.eras.size() == max_rules_eras)
            break;
        if (auto era = read_era(value))
            rules.eras.push_back(std::move(*era));
    }
    std::stable_sort(rules.eras.begin(), rules.eras.end(),
                     [](RulesEra const& a, RulesEra const& b) { return a.from < b.from; });
    if (rules.eras.empty())
        return std::nullopt;
    return rules;
}

} // namespace data
