// The browser's reference for ./scripts/bench --web: the bare SDL2 program of bare_window.cpp as a page,
// built with the same toolchain and libraries as the app. It draws the app's bar with a title on the page's
// canvas, presents one frame, and tells the page (bench/bare_page.html).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

// bare_page FONT_FILE WIDTH HEIGHT: the canvas's size in CSS pixels.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_page FONT_FILE WIDTH HEIGHT\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_page: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          std::atoi(argv[2]), std::atoi(argv[3]),
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    int width = 0, height = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &width, &height);
    // The bar and the title at the app's sizes: 70 and 22 of its 320 units.
    float const unit = float(width) / 320;
    TTF_Font* font = TTF_OpenFont(argv[1], int(22 * unit));
    if (!renderer || !font) {
        std::fprintf(stderr, "bare_page: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_Rect bar{0, 0, width, int(70 * unit)};
    SDL_SetRenderDrawColor(renderer, 0, 94, 158, 255);
    SDL_RenderFillRect(renderer, &bar);
    SDL_Surface* title = TTF_RenderUTF8_Blended(font, "New York", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = title ? SDL_CreateTextureFromSurface(renderer, title) : nullptr;
    if (texture) {
        SDL_Rect place{(width - title->w) / 2, int(45 * unit) - title->h / 2, title->w, title->h};
        SDL_RenderCopy(renderer, texture, nullptr, &place);
    }
    SDL_RenderPresent(renderer);
    EM_ASM({
        if (Module.onFirstFrame)
            Module.onFirstFrame();
    });
    // The canvas keeps the frame: the page stays as it is.
    return 0;
}
