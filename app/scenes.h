#pragma once

namespace app {

// Registers every scene of the app with the scene manager.
void register_scenes();

} // namespace app
