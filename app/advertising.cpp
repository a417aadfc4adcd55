#include "app/advertising.h"

namespace app {

void setup_advertising() {}

} // namespace app
