// Test support for the SDL backend: SDL started on its offscreen video driver (no
// display needed), a hidden window with a software renderer, and pixel reads.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Camera.h"
#include "platform/sdl/Letterbox.h"

namespace snip::test {

/// SDL's event queue (and, with `video`, the offscreen display) for one test.
class SdlSession {
public:
    explicit SdlSession(Uint32 systems = SDL_INIT_EVENTS) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok_ = SDL_Init(systems) == 0;
    }
    ~SdlSession() { SDL_Quit(); }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

/// A hidden w x h window drawn by the software renderer; the game area is letterboxed in it.
class SdlTestWindow {
public:
    SdlTestWindow(int w, int h) : session_(SDL_INIT_VIDEO | SDL_INIT_EVENTS) {
        if (!session_.ok()) return;
        window_ = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) Camera::SetScreen(Letterbox::Fit(w, h), static_cast<float>(w), static_cast<float>(h));
    }
    ~SdlTestWindow() {
        if (renderer_) {
            SDL_DestroyRenderer(renderer_);
            Camera::ResetScreen();  // the game area was this window's
        }
        if (window_) SDL_DestroyWindow(window_);
    }
    SDL_Renderer* renderer() const { return renderer_; }

    /// What is drawn so far, as an ARGB8888 surface (the caller frees it).
    SDL_Surface* Read() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        return s;
    }

private:
    SdlSession session_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

inline SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

/// Whether two colours differ by at most `tol` in every channel (0..255).
inline bool Near(SDL_Color a, SDL_Color b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string ColorText(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace snip::test
