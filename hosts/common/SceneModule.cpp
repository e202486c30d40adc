#include "SceneModule.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kalto {
namespace {

// Whether [offset, offset + size) lies within a file of `fileSize` bytes.
bool Within(uint64_t offset, uint64_t size, uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

bool ReadAt(int file, void* into, size_t size, uint64_t offset) {
    return pread(file, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The loader maps the file's segments as its headers describe them, and a
// part mapped beyond the end of the file kills the process (SIGBUS) when it
// is touched: a file cut short must be refused before it is loaded. Checks
// that every header, segment and section the file describes is inside it.
// Files that are no ELF file of this machine's kind are left to the loader
// to refuse.
std::string CutShort(int file, uint64_t fileSize) {
    ElfW(Ehdr) header;
    if (!ReadAt(file, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
        return "";
    const std::string shortBy =
        "the file is cut short: " + std::to_string(fileSize) + " bytes, but its headers describe ";
    if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
        !Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), fileSize))
        return shortBy + "program headers beyond them";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(file, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return shortBy + "program headers beyond them";
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD && !Within(segment.p_offset, segment.p_filesz, fileSize))
            return shortBy + "a segment up to byte " +
                   std::to_string(segment.p_offset + segment.p_filesz);
    if (header.e_shnum == 0) return "";
    if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !Within(header.e_shoff, uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)), fileSize))
        return shortBy + "section headers beyond them";
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (!ReadAt(file, sections.data(), sections.size() * sizeof(ElfW(Shdr)), header.e_shoff))
        return shortBy + "section headers beyond them";
    for (const ElfW(Shdr) & section : sections)
        if (section.sh_type != SHT_NOBITS && !Within(section.sh_offset, section.sh_size, fileSize))
            return shortBy + "a section up to byte " +
                   std::to_string(section.sh_offset + section.sh_size);
    return "";
}

// Opens the file to look at it before the loader does; false with `error`
// set when it cannot be read or is cut short.
bool LooksWhole(const std::string& path, std::string& error) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = path + (errno == ENOENT ? std::string(": no such module file")
                                        : ": cannot read the module (" +
                                              std::string(std::strerror(errno)) + ")");
        return false;
    }
    struct stat status {};
    std::string reason;
    if (fstat(file, &status) != 0)
        reason = std::strerror(errno);
    else if (S_ISREG(status.st_mode))
        reason = CutShort(file, static_cast<uint64_t>(status.st_size));
    else
        reason = S_ISDIR(status.st_mode) ? "it is a folder" : "it is no regular file";
    close(file);
    if (!reason.empty()) error = path + ": not a loadable module (" + reason + ")";
    return reason.empty();
}

}  // namespace

std::unique_ptr<SceneModule> SceneModule::Open(const std::string& path, std::string& error) {
    if (!LooksWhole(path, error)) return nullptr;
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
