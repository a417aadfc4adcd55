#include "platform/engine/engine_impl.h"

namespace platform {

// A desktop window is the phone: the app draws its status strip, and the options say which store exists.
EngineOptions with_host_defaults(EngineOptions options) {
    return options;
}

} // namespace platform
