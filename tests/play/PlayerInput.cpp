#include "play/PlayerInput.h"

#include "platform/ui/UiSystem.h"

namespace vigil::play {

void UiPointerInput::Down(int finger, const Vec2& pixel) { _ui.PointerDown(finger, pixel); }
void UiPointerInput::Move(int finger, const Vec2& pixel) { _ui.PointerMove(finger, pixel); }
void UiPointerInput::Up(int finger, const Vec2& pixel) { _ui.PointerUp(finger, pixel); }

}  // namespace vigil::play
