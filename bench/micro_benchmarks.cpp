// Micro-benchmarks of the units that matter on every start and every scroll; ./scripts/bench runs them.
#include "app/start.h"
#include "data/catalogue.h"
#include "platform/engine.h"
#include "platform/group.h"
#include "platform/http_client.h"
#include "screens/state_page/game_row.h"
#include "ui/page_helpers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

std::filesystem::path const build_dir = TARNWICK_BUILD_DIR;

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void catalogue_decode(benchmark::State& state) {
    std::string const text = read_file(build_dir / "sample-data" / "states.json");
    if (text.empty()) {
        state.SkipWithError("no sample data: build the package_data target");
        return;
    }
    for (auto _ : state) {
        auto catalogue = data::parse_catalogue(nlohmann::json::parse(text, nullptr, false));
        benchmark::DoNotOptimize(catalogue);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(catalogue_decode)->Unit(benchmark::kMillisecond);

// The app as it runs headless, over a server where nothing listens: the rows' transfers fail at once.
class HeadlessApp {
public:
    HeadlessApp() {
        m_dir = std::filesystem::temp_directory_path() / ("tarnwick-bench-" + std::to_string(::getpid()));
        platform::EngineOptions options;
        options.package_dir = build_dir / "packages" / "state";
        options.documents_dir = m_dir / "documents";
        options.caches_dir = m_dir / "caches";
        options.pictures_dir = m_dir / "pictures";
        options.server_override = "http://127.0.0.1:9";
        m_engine = std::make_unique<platform::Engine>(options);
        app::start();
    }
    ~HeadlessApp() {
        m_engine.reset();
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    platform::Engine& engine() { return *m_engine; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<platform::Engine> m_engine;
};

// 100 games taken in turn from every state of the generated catalogue.
std::vector<data::Game> hundred_games() {
    auto catalogue = data::parse_catalogue(
        nlohmann::json::parse(read_file(build_dir / "sample-data" / "states.json"), nullptr, false));
    std::vector<data::Game> all;
    for (auto const& entry : catalogue)
        all.insert(all.end(), entry.game.begin(), entry.game.end());
    std::vector<data::Game> games;
    for (size_t i = 0; !all.empty() && games.size() < 100; ++i)
        games.push_back(all[i % all.size()]);
    return games;
}

void row_layout(benchmark::State& state) {
    HeadlessApp app;
    auto const games = hundred_games();
    if (games.empty()) {
        state.SkipWithError("no sample data: build the package_data target");
        return;
    }
    for (auto _ : state) {
        std::vector<std::shared_ptr<platform::Group>> rows;
        for (auto const& game : games) {
            auto row = std::make_shared<platform::Group>();
            screens::draw_game_row(row, game, 320, screens::game_row_height(game));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows.clear();
        app.engine().http().poll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * games.size()));
}
BENCHMARK(row_layout)->Unit(benchmark::kMillisecond);

void format_money(benchmark::State& state) {
    double const amounts[] = {0, 7, 1250, 99999.5, 1500000, 2.5e8, -2500, 1.23456789e9};
    for (auto _ : state)
        for (double amount : amounts)
            benchmark::DoNotOptimize(ui::formatMoney(amount));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(amounts)));
}
BENCHMARK(format_money);

} // namespace

BENCHMARK_MAIN();
