#include "platform/draw/start_warmup.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// The faces' glyphs are the larger part: threads share them, one more decodes the images.
constexpr std::size_t face_threads = 3;

bool is_file(std::filesystem::path const& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

StartWarmup::StartWarmup(std::filesystem::path const& package_dir, WarmupPlan plan)
    : m_plan(std::move(plan)) {
    for (auto const& face : m_plan.faces)
        m_faces.push_back({FontFile{package_dir / face.file, face.index}, face.pixel_size});
    for (auto const& image : m_plan.images)
        m_images.push_back({image, std::nullopt});
    // The font engine's library is made here, before any thread opens a face in it.
    bool fonts = TTF_WasInit() || TTF_Init() == 0;
    if (!fonts) {
        m_next_face = m_faces.size();
        for (auto& face : m_faces)
            face.done = true;
    }
    try {
        // The faces first: the first frame's layout needs them before its drawing needs the images.
        for (std::size_t i = 0; fonts && i < std::min(face_threads, m_faces.size()); ++i)
            m_face_threads.emplace_back([this] { open_faces(); });
        m_image_thread = std::thread([this, package_dir] { decode_images(package_dir); });
    } catch (std::system_error const&) {
        // Without threads the first frame does the work itself: what no thread started is done, empty.
        std::lock_guard lock(m_lock);
        if (!m_image_thread.joinable())
            for (auto& image : m_images)
                image.done = true;
        if (m_face_threads.empty()) {
            m_next_face = m_faces.size();
            for (auto& face : m_faces)
                face.done = true;
        }
    }
}

StartWarmup::~StartWarmup() {
    join_faces();
    if (m_image_thread.joinable())
        m_image_thread.join();
    for (auto& face : m_faces)
        if (face.font && !face.taken)
            TTF_CloseFont(face.font);
}

void StartWarmup::join_faces() {
    {
        // No face is started after this.
        std::lock_guard lock(m_lock);
        m_next_face = m_faces.size();
    }
    for (auto& thread : m_face_threads)
        if (thread.joinable())
            thread.join();
    std::lock_guard lock(m_lock);
    for (auto& face : m_faces)
        face.done = true;
}

void StartWarmup::open_faces() {
    for (;;) {
        std::size_t i;
        FontFile file;
        int pixel_size;
        {
            std::lock_guard lock(m_lock);
            if (m_next_face >= m_faces.size())
                return;
            i = m_next_face++;
            file = m_faces[i].file;
            pixel_size = m_faces[i].pixel_size;
        }
        TTF_Font* font = nullptr;
        if (is_file(file.path)) {
            std::lock_guard opening(m_opening);
            font = TTF_OpenFontIndex(file.path.c_str(), pixel_size, file.index);
        }
        auto const& characters = m_plan.faces[i].characters;
        if (font && !characters.empty())
            SDL_FreeSurface(TTF_RenderUTF8_Blended(font, characters.c_str(), SDL_Color{255, 255, 255, 255}));
        {
            std::lock_guard lock(m_lock);
            m_faces[i].font = font;
            m_faces[i].done = true;
        }
        m_ready.notify_all();
    }
}

void StartWarmup::decode_images(std::filesystem::path const& package_dir) {
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        std::optional<RgbaPixels> pixels;
        if (is_file(package_dir / m_images[i].file))
            pixels = read_png(package_dir / m_images[i].file);
        {
            std::lock_guard lock(m_lock);
            m_images[i].pixels = std::move(pixels);
            m_images[i].done = true;
        }
        m_ready.notify_all();
    }
}

TTF_Font* StartWarmup::take_face(FontFile const& file, int pixel_size) {
    std::unique_lock lock(m_lock);
    auto face = std::find_if(m_faces.begin(), m_faces.end(), [&](Face const& face) {
        return !face.taken && face.pixel_size == pixel_size && face.file.path == file.path &&
               face.file.index == file.index;
    });
    if (face != m_faces.end()) {
        m_ready.wait(lock, [&] { return face->done; });
        face->taken = true;
        if (face->font)
            return face->font;
    }
    // The caller opens this face itself, and no worker may open one meanwhile.
    lock.unlock();
    join_faces();
    return nullptr;
}

std::optional<RgbaPixels> StartWarmup::take_image(std::string const& file) {
    std::unique_lock lock(m_lock);
    auto image = std::find_if(m_images.begin(), m_images.end(),
                              [&](Image const& image) { return !image.taken && image.file == file; });
    if (image == m_images.end())
        return std::nullopt;
    m_ready.wait(lock, [&] { return image->done; });
    image->taken = true;
    return std::exchange(image->pixels, std::nullopt);
}

} // namespace platform
