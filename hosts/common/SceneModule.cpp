#include "SceneModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace kalto {

std::unique_ptr<SceneModule> SceneModule::Open(const std::string& path, std::string& error) {
    if (access(path.c_str(), F_OK) != 0) {
        error = path + ": no such module file";
        return nullptr;
    }
    // RTLD_LOCAL: the module's own symbols stay its own; it finds the host
    // services in the executable, which exports them.
    // A name without a slash would send dlopen searching the library path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = path + ": not a loadable module (" + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    auto getClass = reinterpret_cast<ostrel::Scene* (*)()>(dlsym(library, "GetClass"));
    if (getClass == nullptr) {
        dlclose(library);
        error = path + ": not a scene module (it has no GetClass)";
        return nullptr;
    }
    ostrel::Scene* scene = getClass();
    if (scene == nullptr) {
        dlclose(library);
        error = path + ": GetClass made no scene (it returned null)";
        return nullptr;
    }
    return std::unique_ptr<SceneModule>(new SceneModule(library, scene));
}

SceneModule::~SceneModule() {
    delete scene_;
    dlclose(library_);
}

std::string DefaultModulePath() {
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) return KALTO_MODULE_NAME;
    const std::filesystem::path folder =
        std::filesystem::path(std::string(executable, static_cast<size_t>(length))).parent_path();
    const std::filesystem::path beside = folder / KALTO_MODULE_NAME;
    if (access(beside.c_str(), F_OK) == 0) return beside.string();
    // Made plain, so that a message about it names no "..".
    return (folder / KALTO_INSTALLED_MODULE).lexically_normal().string();
}

}  // namespace kalto
