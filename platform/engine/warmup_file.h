#pragma once

#include "platform/draw/start_warmup.h"
#include "platform/draw/warmup_plan.h"
#include "platform/engine/engine.h"

#include <memory>

namespace platform {

// The window's first frame across starts: the plan the last start's first frame left in the caches folder
// starts its warm-up before the window opens, and the plan this start's first frame used replaces it when
// it differs. Headless runs and the browser neither read nor write one.
std::shared_ptr<StartWarmup> start_warmup(EngineOptions const& options);
void save_warmup_plan(EngineOptions const& options, WarmupPlan const& used, WarmupPlan const& started_with);

} // namespace platform
