#include "platform/engine/warmup_file.h"

#include "platform/storage/temporary_file.h"

#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// Short enough to outlive the start's purge of the caches folder's long names.
constexpr char plan_file[] = "first.json";
// Far above a plan's size; a larger file is not one.
constexpr std::streamsize max_plan_bytes = 64 << 10;

} // namespace

std::shared_ptr<StartWarmup> start_warmup(EngineOptions const& options) {
    if (options.headless || options.caches_dir.empty())
        return nullptr;
    // A plain file alone: opening anything else (a FIFO) could wait.
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.caches_dir / plan_file, error))
        return nullptr;
    std::ifstream in(options.caches_dir / plan_file, std::ios::binary);
    if (!in)
        return nullptr;
    std::string text(max_plan_bytes + 1, '\0');
    in.read(text.data(), max_plan_bytes + 1);
    if (in.gcount() > max_plan_bytes)
        return nullptr;
    text.resize(std::size_t(in.gcount()));
    WarmupPlan plan = read_warmup_plan(text);
    if (plan.faces.empty() && plan.images.empty())
        return nullptr;
    return std::make_shared<StartWarmup>(options.package_dir, std::move(plan));
}

void save_warmup_plan(EngineOptions const& options, WarmupPlan const& used, WarmupPlan const& started_with) {
    if (options.headless || options.caches_dir.empty() || used == started_with)
        return;
    TemporaryFile file(options.caches_dir);
    if (file.write(warmup_plan_text(used)))
        file.commit(options.caches_dir / plan_file);
}

} // namespace platform
