#pragma once

#include "platform/scene.h"

namespace screens {

// An empty page that stands in for a screen not built yet, so that routing to it can be seen.
class PlaceholderScene : public platform::Scene {};

} // namespace screens
