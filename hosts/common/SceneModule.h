// A scene module loaded from a file, and the one scene made from it.
#pragma once

#include <ostrel/Scene.h>

#include <memory>
#include <string>

namespace kalto {

class SceneModule {
public:
    // Loads the module at `path` and makes a scene with its GetClass. On
    // failure returns null and sets `error` to a sentence naming the file
    // and the reason.
    static std::unique_ptr<SceneModule> Open(const std::string& path, std::string& error);

    ~SceneModule();
    SceneModule(const SceneModule&) = delete;
    SceneModule& operator=(const SceneModule&) = delete;

    ostrel::Scene& GetScene() { return *scene_; }

private:
    SceneModule(void* library, ostrel::Scene* scene) : library_(library), scene_(scene) {}

    void* library_;
    ostrel::Scene* scene_;
};

// The module a host uses when none is named, found from the running
// executable: Ostrel.Kalto.so beside it, where the build puts both, or else
// where an installed tree keeps it (../lib/ostrel/ from bin/). Only relative
// places, so an installed tree still works when moved.
std::string DefaultModulePath();

}  // namespace kalto
