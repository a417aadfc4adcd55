// The statistics of 3,000 Powerball draws, worked out from their feed records and drawn as the Statistics
// page draws them (both charts and the table), once; prints "statistics_3000 ms". ./scripts/bench runs it
// several times and holds it to one frame's budget.
#include "app/start.h"
#include "data/draw_record.h"
#include "data/number_statistics.h"
#include "platform/draw/group.h"
#include "platform/engine/engine.h"
#include "screens/statistics/number_chart.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

std::filesystem::path const build_dir = TARNWICK_BUILD_DIR;
constexpr int draws = 3000;

std::string padded(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

data::GameFeed powerball_feed() {
    std::mt19937 random(3000);
    data::GameFeed feed;
    for (int i = 0; i < draws; ++i) {
        std::vector<int> drum(69);
        for (int n = 0; n < 69; ++n)
            drum[std::size_t(n)] = n + 1;
        std::shuffle(drum.begin(), drum.end(), random);
        std::string text;
        for (int k = 0; k < 5; ++k)
            text += (k ? "-" : "") + padded(drum[std::size_t(k)]);
        text += ",Powerball: " + padded(int(random() % 26) + 1) + ",Power Play: 2x";
        feed.push_back({"2020-01-01", text, std::nullopt});
    }
    return feed;
}

} // namespace

int main() {
    auto dir = std::filesystem::temp_directory_path() / ("tarnwick-statistics-" + std::to_string(::getpid()));
    {
        platform::EngineOptions options;
        options.package_dir = build_dir / "packages" / "state";
        options.documents_dir = dir / "documents";
        options.caches_dir = dir / "caches";
        options.pictures_dir = dir / "pictures";
        options.server_override = "http://127.0.0.1:9";
        options.headless = true;
        options.virtual_clock = true;
        platform::Engine engine(options);
        app::start();

        data::RulesEra era;
        era.from = "2015-10-07";
        era.main = {5, 1, 69};
        era.bonus = data::BonusRule{"Powerball", 1, 26, false};
        auto const feed = powerball_feed();

        auto started = std::chrono::steady_clock::now();
        std::vector<data::DrawnNumbers> drawn;
        for (auto const& record : data::read_draws(feed, "101"))
            if (auto numbers = data::drawn_by_era(era, record))
                drawn.push_back(*numbers);
        auto statistics = data::number_statistics(era, drawn);
        auto page = std::make_shared<platform::Group>();
        screens::draw_statistics(*page, statistics, "Powerball", 0, engine.content_width());
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        if (statistics.draws != std::size_t(draws)) {
            std::fprintf(stderr, "counted %zu draws of %d\n", statistics.draws, draws);
            return 1;
        }
        std::printf("statistics_3000 %.2f\n", took.count());
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return 0;
}
