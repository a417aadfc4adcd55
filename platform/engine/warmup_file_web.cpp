#include "platform/engine/warmup_file.h"

namespace platform {

// The page's first frame waits on its downloads, not on its faces: no warm-up.
std::shared_ptr<StartWarmup> start_warmup(EngineOptions const&) {
    return nullptr;
}

void save_warmup_plan(EngineOptions const&, WarmupPlan const&, WarmupPlan const&) {}

} // namespace platform
