/*
 * Carries finger calls to the game by one of two routes: straight pointer calls on the UI, or SDL
 * touch events built in Push.
 */
#include "play/PlayerInput.h"

#include <SDL2/SDL.h>

#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

namespace vigil::play {

void UiPointerInput::Down(int finger, const Vec2& pixel) { _ui.PointerDown(finger, pixel); }
void UiPointerInput::Move(int finger, const Vec2& pixel) { _ui.PointerMove(finger, pixel); }
void UiPointerInput::Up(int finger, const Vec2& pixel) { _ui.PointerUp(finger, pixel); }

void SdlFingerInput::Push(unsigned type, int finger, const Vec2& pixel) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 100 + finger;  // SDL's ids are not the UI's pointer ids
  e.tfinger.x = pixel.x / static_cast<float>(_ui.screenWidth());
  // Pixels count up from the bottom, SDL's touch space down from the top: on a 720 pixel high
  // screen, y 180 goes out as 0.75.
  e.tfinger.y = 1 - pixel.y / static_cast<float>(_ui.screenHeight());
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
  e.tfinger.windowID = _window.sdlWindowId();
  SDL_PushEvent(&e);
  // The play loop pumps before the player's step, so without this the touch would wait a frame.
  _window.PumpEvents();
}

void SdlFingerInput::Down(int finger, const Vec2& pixel) { Push(SDL_FINGERDOWN, finger, pixel); }
void SdlFingerInput::Move(int finger, const Vec2& pixel) { Push(SDL_FINGERMOTION, finger, pixel); }
void SdlFingerInput::Up(int finger, const Vec2& pixel) { Push(SDL_FINGERUP, finger, pixel); }

}  // namespace vigil::play
