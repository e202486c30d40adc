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

// The machine this program runs on, as ELF headers name it; 0 where not
// known here, which leaves the check to the loader.
constexpr int ThisMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__i386__)
    EM_386;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#else
    0;
#endif

std::string MachineName(int machine) {
    switch (machine) {
        case EM_X86_64:
            return "x86-64";
        case EM_386:
            return "32-bit x86";
        case EM_AARCH64:
            return "64-bit ARM";
        case EM_ARM:
            return "32-bit ARM";
        case EM_RISCV:
            return "RISC-V";
        default:
            return "machine number " + std::to_string(machine);
    }
}

// Why a file with an ELF header cannot be this process's module: the loader
// itself says only "cannot open shared object file" for most of these.
std::string WrongKind(const ElfW(Ehdr) & header) {
    constexpr int bits = static_cast<int>(sizeof(void*)) * 8;
    if (header.e_ident[EI_CLASS] != (bits == 64 ? ELFCLASS64 : ELFCLASS32))
        return header.e_ident[EI_CLASS] == ELFCLASS32 || header.e_ident[EI_CLASS] == ELFCLASS64
                   ? std::string("it is a ") + (bits == 64 ? "32" : "64") +
                         "-bit library; this program loads " + std::to_string(bits) + "-bit ones"
                   : "its ELF header names no word size (byte 4 is " +
                         std::to_string(header.e_ident[EI_CLASS]) + ")";
    const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    if (header.e_ident[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB))
        return std::string("its ELF header names ") +
               (header.e_ident[EI_DATA] == ELFDATA2LSB   ? "little-endian"
                : header.e_ident[EI_DATA] == ELFDATA2MSB ? "big-endian"
                                                         : "no") +
               " byte order; this machine's is " + (little ? "little" : "big") + "-endian";
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return "its ELF header has an unknown version";
    if (header.e_type != ET_DYN)
        return header.e_type == ET_REL ? "it is an object file, not a shared library"
               : header.e_type == ET_EXEC
                   ? "it is a program, not a shared library"
                   : "it is no shared library (ELF type " + std::to_string(header.e_type) + ")";
    if (ThisMachine != 0 && header.e_machine != ThisMachine)
        return "it is built for " + MachineName(header.e_machine) + ", not for " +
               MachineName(ThisMachine);
    return "";
}

// What is wrong with a regular file as a module, or "" when the loader may
// try it. Files that are no ELF file at all are left to the loader to
// refuse. Beyond the header's identity: the loader maps the file's
// segments as its headers describe them, and a part mapped beyond the end
// of the file kills the process (SIGBUS) when it is touched, so a file cut
// short is refused before it is loaded: every header, segment and section
// the file describes must be inside it.
std::string WhatIsWrong(int file, uint64_t fileSize) {
    ElfW(Ehdr) header;
    if (!ReadAt(file, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "";
    const std::string kind = WrongKind(header);
    if (!kind.empty()) return kind;
    const std::string shortBy =
        "the file is cut short: " + std::to_string(fileSize) + " bytes, but its headers describe ";
    if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
        (header.e_shnum != 0 && header.e_shentsize != sizeof(ElfW(Shdr))))
        return "its ELF header gives table entries of " + std::to_string(header.e_phentsize) +
               " and " + std::to_string(header.e_shentsize) + " bytes, not " +
               std::to_string(sizeof(ElfW(Phdr))) + " and " + std::to_string(sizeof(ElfW(Shdr)));
    if (!Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), fileSize))
        return shortBy + "program headers beyond them";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(file, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return shortBy + "program headers beyond them";
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD && !Within(segment.p_offset, segment.p_filesz, fileSize))
            return shortBy + "a segment up to byte " +
                   std::to_string(segment.p_offset + segment.p_filesz);
    if (header.e_shnum == 0) return "";
    if (!Within(header.e_shoff, uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)), fileSize))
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

// Whether `address` lies in a loaded segment that may be executed: calling
// a GetClass that is a variable would jump into data.
bool IsCode(const void* address) {
    struct Search {
        uintptr_t address;
        bool executable;
    } search{reinterpret_cast<uintptr_t>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto& wanted = *static_cast<Search*>(data);
            for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                const uintptr_t start = object->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && wanted.address >= start &&
                    wanted.address - start < segment.p_memsz) {
                    wanted.executable = (segment.p_flags & PF_X) != 0;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.executable;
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
        reason = WhatIsWrong(file, static_cast<uint64_t>(status.st_size));
    else
        reason = S_ISDIR(status.st_mode) ? "it is a folder" : "it is no regular file";
    close(file);
    if (!reason.empty()) error = path + ": not a loadable module (" + reason + ")";
    return reason.empty();
}

}  // namespace

std::unique_ptr<SceneModule> SceneModule::Open(const std::string& path, std::string& error) {
    if (!LooksWhole(path, error)) return nullptr;
    // RTLD_LOCAL: the module's own symbols stay its own; it takes the host
    // services from the HostView it is handed, nothing from the process.
    // A name without a slash would send dlopen searching the library path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = path + ": not a loadable module (" + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    void* symbol = dlsym(library, "GetClass");
    if (symbol == nullptr || !IsCode(symbol)) {
        dlclose(library);
        error =
            path + (symbol == nullptr ? ": not a scene module (it has no GetClass)"
                                      : ": not a scene module (its GetClass is data, not code)");
        return nullptr;
    }
    auto getClass = reinterpret_cast<ostrel::Scene* (*)()>(symbol);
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
