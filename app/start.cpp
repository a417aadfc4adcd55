#include "app/start.h"

namespace app {

void start() {}

} // namespace app
