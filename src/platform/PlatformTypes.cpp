/*
 * Runs the registration function of each platform facility, then gives MeshCollider the function
 * that turns an asset path into a mesh. That loader wraps the path in a JSON value and reads it
 * with the mesh handle's field codec, under a load context that accepts asset paths and refuses
 * object references and templates.
 */
#include "platform/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioPlatformTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFile.h"
#include "platform/nav/NavArea.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace vigil {
namespace {

// Mesh colliders name their mesh by asset path; they read it the way renderers do.
class MeshPathContext final : public LoadContext {
 public:
  GameObject* ResolveRef(const std::string&, std::string& err) override {
    err = "a mesh path holds no references";
    return nullptr;
  }
  GameObject* ResolveTemplate(const std::string&, std::string& err) override {
    err = "a mesh path holds no templates";
    return nullptr;
  }
  bool CheckAssetPath(const std::string& path, std::string& err) override {
    // Without a current engine the check falls back to Assets(), so this does not need one
    // running.
    Engine* e = Engine::TryCurrent();
    return e ? e->assets().Check(path, err) : Assets().Check(path, err);
  }
};

MeshHandle LoadColliderMesh(const std::string& path) {
  MeshPathContext ctx;
  MeshHandle mesh;
  std::string err;
  // A failed read is logged and gives a null mesh; the error does not travel further.
  if (!FieldCodec<MeshHandle>::Read(Json(path), mesh, ctx, err)) {
    Log::Error("mesh collider: " + err);
    return nullptr;
  }
  return mesh;
}

}  // namespace

void RegisterPlatformTypes() {
  // Each facility adds its registration call here.
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAnimTypes();
  RegisterAudioPlatformTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterCameraTypes();
  MeshCollider::SetMeshLoader(LoadColliderMesh);
}

}  // namespace vigil
