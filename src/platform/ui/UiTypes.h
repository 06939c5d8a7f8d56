#pragma once
namespace vigil {
// Registers the interface's component types: RectTransform, Canvas, CanvasGroup, Panel, Image,
// Text, Button, Slider, Joystick (Graphic and Selectable are their bases).
void RegisterUiTypes();
}  // namespace vigil
