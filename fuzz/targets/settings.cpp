// The saved settings as start-up and the pages load them.
#include "data/settings.h"
#include "fuzz/support/fuzz_engine.h"
#include "platform/engine.h"
#include "platform/files.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(unsigned char const* data, std::size_t size) {
    auto& engine = fuzzing::engine();
    std::ofstream(engine.files().directory_path(platform::Directory::documents) / data::settings_file,
                  std::ios::binary)
        << fuzzing::text_of(data, size);
    data::load_settings();
    fuzzing::after_input();
    return 0;
}
