#include "ModuleLoader.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

OstrelGetClass LoadSceneModule(const char* path, char* error, size_t errorSize) {
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        snprintf(error, errorSize, "cannot load the scene module %s (error %lu)", path,
                 (unsigned long)GetLastError());
        return NULL;
    }
    FARPROC getClass = GetProcAddress(module, "GetClass");
    if (!getClass) {
        snprintf(error, errorSize, "%s is not a scene module: it has no GetClass", path);
        FreeLibrary(module);
        return NULL;
    }
    return (OstrelGetClass)(void (*)(void))getClass;
}

void ModuleBesideProgram(char* path, size_t pathSize) {
    DWORD length = GetModuleFileNameA(NULL, path, (DWORD)pathSize);
    if (length == 0 || length >= pathSize) length = 0;
    path[length] = '\0';
    char* folderEnd = strrchr(path, '\\');
    size_t folderLength = folderEnd ? (size_t)(folderEnd - path + 1) : 0;
    snprintf(path + folderLength, pathSize - folderLength, "Ostrel.Kalto");
}
