#include "platform/draw/whole_faces.h"

#include <emscripten/emscripten.h>

namespace platform {

std::function<void(std::filesystem::path const&)> whole_face_fetcher() {
    return [](std::filesystem::path const& file) {
        EM_ASM(
            {
                if (Module.onWholeFaceWanted)
                    Module.onWholeFaceWanted(UTF8ToString($0));
            },
            file.c_str());
    };
}

} // namespace platform
