/*
 * Scales rotVector by the frame time, so a Y value of 90 turns 45 degrees in half a second at any
 * frame rate.
 */
#include "game/hero/Rotator.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace vigil {

void Rotator::Reflect(ClassBuilder& b) { b.Field("rotVector", &Rotator::rotVector); }

void Rotator::Update() { transform().Rotate(rotVector * Time::deltaTime(), Space::Self); }

}  // namespace vigil
