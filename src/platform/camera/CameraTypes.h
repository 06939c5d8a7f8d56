#pragma once
namespace vigil {
// Registers the camera rigs' component types: ThirdPersonOrbitCamera.
void RegisterCameraTypes();
}  // namespace vigil
