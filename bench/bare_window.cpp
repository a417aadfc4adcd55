// The reference for ./scripts/bench: a bare SDL2 program that opens the app's window, draws a bar with a
// title and presents one frame, then loads libcurl as the app does for its first transfer, reports like the
// app's frame log (TARNWICK_FRAME_LOG) and exits.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // Its loading, to set beside the app's.
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_window FONT_FILE\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    int const width = 640, height = 1136;
    SDL_Window* window = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont(argv[1], 44);
    if (!renderer || !font) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_Rect bar{0, 0, width, 140};
    SDL_SetRenderDrawColor(renderer, 0, 94, 158, 255);
    SDL_RenderFillRect(renderer, &bar);
    SDL_Surface* title = TTF_RenderUTF8_Blended(font, "Michigan", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = title ? SDL_CreateTextureFromSurface(renderer, title) : nullptr;
    if (texture) {
        SDL_Rect place{(width - title->w) / 2, 70 - title->h / 2, title->w, title->h};
        SDL_RenderCopy(renderer, texture, nullptr, &place);
    }
    SDL_RenderPresent(renderer);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // As the app's transport does: the library, its global set-up and one multi handle.
    if (void* curl = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL)) {
        auto global_init = reinterpret_cast<int (*)(long)>(dlsym(curl, "curl_global_init"));
        auto multi_init = reinterpret_cast<void* (*)()>(dlsym(curl, "curl_multi_init"));
        if (global_init && multi_init && global_init(3 /* CURL_GLOBAL_DEFAULT */) == 0)
            multi_init();
    } else
        std::fprintf(stderr, "bare_window: %s\n", dlerror());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (char const* file = std::getenv("TARNWICK_FRAME_LOG"); file && *file) {
        if (FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "main_ns %lld\nfirst_present_ns %lld\npeak_rss_kb %ld\n",
                         started.tv_sec * 1000000000LL + started.tv_nsec,
                         now.tv_sec * 1000000000LL + now.tv_nsec, usage.ru_maxrss);
            std::fclose(out);
        }
    }
    if (texture)
        SDL_DestroyTexture(texture);
    SDL_FreeSurface(title);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
