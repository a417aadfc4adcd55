#pragma once

namespace app {

// The start script: runs once, after the engine is up and before the application start event.
void start();

} // namespace app
