#pragma once

#include "platform/draw/font_library.h"
#include "platform/draw/png_image.h"
#include "platform/draw/warmup_plan.h"

#include <SDL2/SDL_ttf.h>

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Opens the faces of a plan at their sizes, with its characters rasterised into their glyph caches, and
// decodes its images, on worker threads that start with the object, in the plan's order: the work of a
// first frame that does not need the window, done while the window and its renderer open. The event thread
// takes each result when it first needs it, waiting for that one alone; a face or image the workers have
// not made is then the caller's to make as before.
class StartWarmup {
public:
    StartWarmup(std::filesystem::path const& package_dir, WarmupPlan plan);
    // Joins the workers and closes the faces nobody took.
    ~StartWarmup();
    StartWarmup(StartWarmup const&) = delete;
    StartWarmup& operator=(StartWarmup const&) = delete;

    WarmupPlan const& plan() const { return m_plan; }
    // The plan's face of that file at that pixel size, once; the caller closes it. Null when the plan has
    // none or it could not be opened: then the workers have stopped opening faces, and the caller may open
    // its own.
    TTF_Font* take_face(FontFile const& file, int pixel_size);
    // The plan's image of that package file, once; nothing when the plan has none or it did not decode.
    std::optional<RgbaPixels> take_image(std::string const& file);

private:
    struct Face {
        FontFile file;
        int pixel_size = 0;
        TTF_Font* font = nullptr;
        bool done = false, taken = false;
    };
    struct Image {
        std::string file;
        std::optional<RgbaPixels> pixels;
        bool done = false, taken = false;
    };

    void open_faces();
    void decode_images(std::filesystem::path const& package_dir);
    void join_faces();

    WarmupPlan m_plan;
    std::mutex m_lock; // guards the slots below and m_next_face
    std::condition_variable m_ready;
    std::vector<Face> m_faces;
    std::vector<Image> m_images;
    std::size_t m_next_face = 0;
    // The library's list of faces is shared: one face opens at a time.
    std::mutex m_opening;
    std::vector<std::thread> m_face_threads;
    std::thread m_image_thread;
};

} // namespace platform
