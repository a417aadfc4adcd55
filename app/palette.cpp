#include "app/palette.h"

namespace app {

Palette const& standard_palette() {
    static Palette const palette = {
        {"orange", {0.96, 0.62, 0.34}},     {"green", {0, 0.62, 0.34}}, {"blue", {0, 0.38, 0.62}},
        {"medBlue", {0.255, 0.62, 0.82}},   {"darkBlue", {0, 0, 0.4}},  {"lightBlue", {0, 0.722, 0.894}},
        {"lightGreen", {0.36, 0.71, 0.19}}, {"red", {0.86, 0.2, 0.1}},  {"yellow", {0.906, 0.683, 0}},
        {"purple", {0.404, 0.25, 0.569}},   {"white", {0, 0, 0}},       {"pink", {0.88, 0.46, 0.78}},
    };
    return palette;
}

} // namespace app
