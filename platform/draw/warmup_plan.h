#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a start's first presented frame opened: the faces at their pixel sizes with the characters drawn in
// each, and the image files decoded. The next start opens and decodes them while its window opens
// (StartWarmup). Files are relative to the package.
struct WarmupPlan {
    struct Face {
        std::string file;
        long index = 0;
        int pixel_size = 0;
        std::string characters; // UTF-8, each once
        bool operator==(Face const&) const = default;
    };
    std::vector<Face> faces;
    std::vector<std::string> images;
    bool operator==(WarmupPlan const&) const = default;
};

// The plan that warmup_plan_text wrote; any other bytes give what of it is sound, or an empty plan. Only
// plain relative names inside the package are kept, within bounds on counts and sizes.
WarmupPlan read_warmup_plan(std::string_view text);
std::string warmup_plan_text(WarmupPlan const& plan);

} // namespace platform
