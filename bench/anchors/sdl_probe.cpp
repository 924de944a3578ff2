// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor for start-up: a bare SDL program that opens a 960 x 720 window
// the way the game's window does on this machine (its own pixels, or an
// accelerated renderer) and shows one grey picture, then stays until it is
// stopped (or for ten seconds). Prints the time from the start of main to
// that picture, in milliseconds.
//
//   sdl_probe surface|renderer
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const bool surface = argc > 1 && std::strcmp(argv[1], "surface") == 0;
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  if (w == nullptr) return 1;
  if (surface) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 128, 128, 128));
    SDL_UpdateWindowSurface(w);
  } else {
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_SetRenderDrawColor(r, 128, 128, 128, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  std::fflush(stdout);
  for (int i = 0; i < 1000; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) i = 1000;
    }
    SDL_Delay(10);
  }
  SDL_Quit();
  return 0;
}
