/*
 * Exposes the settings to reflection and checks areas set from code; the mesh takes them up when
 * next gathered.
 */
#include "platform/nav/NavMeshModifier.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavArea.h"

namespace vigil {

void NavMeshModifier::Reflect(ClassBuilder& b) {
  b.Field("area", &NavMeshModifier::_area).Field("ignoreFromBuild", &NavMeshModifier::_ignoreFromBuild);
}

void NavMeshModifier::SetArea(int area) {
  // The builder indexes a table by area; a bad value leaves the old one.
  if (area < 0 || area >= NavArea::Count) {
    Log::Error("NavMeshModifier on '" + gameObject().Path() + "': no navigation area " + std::to_string(area));
    return;
  }
  _area = area;
}

}  // namespace vigil
