// The alerts' saved choices as the Alerts page loads them, and the same bytes as the checks' seen marks
// and as a game's feed, checked together with a saved Powerball line.
// Seeds: <source>/data/tests/alert_cases.json
#include "data/alerts.h"
#include "data/alert_checks.h"
#include "data/tickets.h"
#include "fuzz/support/fuzz_engine.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/json_store.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size) {
    auto& engine = fuzzing::engine();
    auto text = fuzzing::text_of(data, size);
    std::ofstream(engine.files().directory_path(platform::Directory::documents) / data::alerts_file,
                  std::ios::binary)
        << text;
    auto alerts = data::load_alerts();
    auto record = platform::parse_json(text).value_or(nlohmann::json());
    // An object's members, or the whole document as each.
    auto part = [&](char const* key) {
        return record.is_object() ? record.value(key, nlohmann::json()) : record;
    };
    auto seen = part("seen");
    for (char const* gameId : {"101", "NYP3", "NYCARD"}) {
        data::AlertCheck check;
        check.gameId = gameId;
        check.gameName = "Game";
        check.wanted = data::alerts_of(alerts, gameId);
        check.wanted.newResults = check.wanted.numbersWon = true;
        check.seen = data::seen_mark(seen, gameId);
        check.feed = data::parse_game_feed(part("feed"));
        check.lines = {data::TicketLine{{11, 21, 27, 1, 2}, 24}, std::nullopt};
        for (auto const& draw : data::unseen_draws(check.feed, check.seen))
            check.payouts[draw.date] = data::parse_payouts(part("payouts"));
        auto result = data::check_alerts(check);
        if (result.seen)
            data::set_seen_mark(seen, gameId, *result.seen);
        data::set_alerts(alerts, gameId, check.wanted);
    }
    data::save_alerts(alerts);
    fuzzing::after_input();
    return 0;
}
