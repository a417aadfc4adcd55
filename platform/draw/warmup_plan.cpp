#include "platform/draw/warmup_plan.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace platform {

namespace {

// Bounds on what a spoilt file can make the warm-up do: far above what a first screen uses.
constexpr std::size_t max_faces = 32;
constexpr std::size_t max_images = 64;
constexpr std::size_t max_characters_bytes = 2048;
constexpr int max_pixel_size = 512;

// A name that stays inside the package: relative, without "..", of plain parts.
bool package_name(nlohmann::json const& value) {
    if (!value.is_string())
        return false;
    auto const& text = value.get_ref<std::string const&>();
    if (text.empty() || text.size() > 256 || text.find('\0') != std::string::npos)
        return false;
    std::filesystem::path path(text);
    if (path.is_absolute() || path.has_root_name())
        return false;
    for (auto const& part : path)
        if (part == ".." || part == "." || part.empty())
            return false;
    return true;
}

} // namespace

WarmupPlan read_warmup_plan(std::string_view text) {
    WarmupPlan plan;
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return plan;
    if (auto faces = document.find("faces"); faces != document.end() && faces->is_array())
        for (auto const& face : *faces) {
            if (plan.faces.size() == max_faces)
                break;
            if (!face.is_object())
                continue;
            auto file = face.find("file"), index = face.find("index"), size = face.find("size"),
                 characters = face.find("characters");
            if (file == face.end() || !package_name(*file) || index == face.end() ||
                !index->is_number_unsigned() || size == face.end() || !size->is_number_unsigned() ||
                characters == face.end() || !characters->is_string())
                continue;
            auto pixel_size = size->get<std::uint64_t>();
            auto const& drawn = characters->get_ref<std::string const&>();
            if (pixel_size < 1 || pixel_size > max_pixel_size || index->get<std::uint64_t>() > 0xffff ||
                drawn.size() > max_characters_bytes)
                continue;
            plan.faces.push_back(
                {file->get<std::string>(), long(index->get<std::uint64_t>()), int(pixel_size), drawn});
        }
    if (auto images = document.find("images"); images != document.end() && images->is_array())
        for (auto const& image : *images) {
            if (plan.images.size() == max_images)
                break;
            if (package_name(image))
                plan.images.push_back(image.get<std::string>());
        }
    return plan;
}

std::string warmup_plan_text(WarmupPlan const& plan) {
    nlohmann::json faces = nlohmann::json::array();
    for (auto const& face : plan.faces)
        faces.push_back({{"file", face.file},
                         {"index", face.index},
                         {"size", face.pixel_size},
                         {"characters", face.characters}});
    // Characters that are not UTF-8 would stop the dump: they are left out rather than the plan lost.
    return nlohmann::json{{"faces", faces}, {"images", plan.images}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::ignore);
}

} // namespace platform
