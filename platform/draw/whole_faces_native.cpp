#include "platform/draw/whole_faces.h"

namespace platform {

std::function<void(std::filesystem::path const&)> whole_face_fetcher() {
    return {};
}

} // namespace platform
