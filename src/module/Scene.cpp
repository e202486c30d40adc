/*
 * Keeps the host and frame pointers as given; nothing here frees them.
 */
#include <ostrel/Scene.h>

namespace ostrel {

Scene::~Scene() = default;

void Scene::SetHost(HostView* view) { host = view; }

void Scene::Attach(uint8_t* pixels) { frame = pixels; }

void Scene::Spare() {}

}  // namespace ostrel
