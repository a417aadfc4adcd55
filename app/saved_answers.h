#pragma once

#include "app/context.h"

#include <string>

namespace app {

// The last jackpot and location answers, saved in the documents folder so that a start with the server
// gone still shows them.
inline constexpr char jackpot_answers_file[] = "jackpotAnswers.json";
inline constexpr char location_answers_file[] = "locationAnswers.json";

// What an earlier run saved; a file that does not decode counts as none, and the next save replaces it.
void load_saved_answers(MyApp& context);
// Keeps the answer for the run and saves the lot for the next.
void keep_jackpot_answer(std::string const& gameId, std::string const& body);
void keep_location_answer(std::string const& key, std::string const& body);

} // namespace app
