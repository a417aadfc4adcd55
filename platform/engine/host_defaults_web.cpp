#include "platform/engine/engine_impl.h"

namespace platform {

// The page runs under the phone's own status bar, and a browser has no store to rate the app in.
EngineOptions with_host_defaults(EngineOptions options) {
    options.system_status_bar = true;
    options.app_store = false;
    return options;
}

} // namespace platform
