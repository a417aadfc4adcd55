#include "app/saved_answers.h"

#include "platform/engine/engine.h"
#include "platform/storage/json_store.h"

namespace app {

namespace {

::data::KeptAnswers load(char const* file_name) {
    auto saved = platform::Engine::get().store().load(file_name);
    return ::data::KeptAnswers::from_json(saved ? saved->value("answers", nlohmann::json())
                                                : nlohmann::json());
}

void keep(::data::KeptAnswers& kept, char const* file_name, std::string const& key, std::string const& body) {
    if (kept.find(key) == body)
        return;
    kept.keep(key, body);
    platform::Engine::get().store().save({{"answers", kept.to_json()}}, file_name);
}

} // namespace

void load_saved_answers(MyApp& context) {
    context.jackpotAnswers = load(jackpot_answers_file);
    context.locationAnswers = load(location_answers_file);
}

void keep_jackpot_answer(std::string const& gameId, std::string const& body) {
    keep(myapp().jackpotAnswers, jackpot_answers_file, gameId, body);
}

void keep_location_answer(std::string const& key, std::string const& body) {
    keep(myapp().locationAnswers, location_answers_file, key, body);
}

} // namespace app
