/*
 * Words the jackpot and location answers of a single draw, or returns nullopt when the draw has
 * none, in which case the generator writes no file.
 */
#include "server/generator_answers.h"

namespace server::sample {

std::optional<std::string> jackpot_answer(Game const& game, Draw const& draw) {
    if (game.jackpot_base == 0 || !game.jackpot_files)
        return std::nullopt;
    return std::to_string(draw.jackpot);
}

std::optional<std::string> location_answer(Game const& game, Draw const& draw, Random& random,
                                           std::vector<State const*> const& runners) {
    // Needs at least one runner. With several, the state is added to the city, as in "Tucson, AZ";
    // with one, the city stands alone.
    State const& state = *runners[std::size_t(random.between(0, int(runners.size()) - 1))];
    std::string city = random.pick(state.cities);
    std::string place = runners.size() > 1 ? city + ", " + state.id : city;
    if (game.jackpot_base > 0 && draw.won)
        return "Jackpot won in " + place;
    if (random.chance(0.2))
        return "Top prize sold in " + place;
    return std::nullopt;
}

} // namespace server::sample
