#include "ModuleLoader.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

/* The system's words for a Windows error code about `path`, without the
 * line break it ends them with. Some messages name the file (%1). */
static void DescribeError(DWORD code, const char* path, char* words, size_t wordsSize) {
    DWORD_PTR inserts[9];
    for (int i = 0; i < 9; ++i) inserts[i] = (DWORD_PTR)path;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, NULL,
                                  code, 0, words, (DWORD)wordsSize, (va_list*)inserts);
    while (length > 0 && (words[length - 1] == '\n' || words[length - 1] == '\r' ||
                          words[length - 1] == ' ' || words[length - 1] == '.'))
        --length;
    if (length == 0)
        snprintf(words, wordsSize, "unknown error");
    else
        words[length] = '\0';
}

/* LoadLibrary adds ".dll" to a file name that has no extension unless the
 * name ends with a point: the module's own name, Ostrel.Kalto, is kept as
 * given only by chance (".Kalto" reads as an extension). A full path, with
 * the point where it is needed, loads exactly the file named. */
static int LoadableName(const char* path, char* name, size_t nameSize) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path, sizeof full, full, NULL);
    if (length == 0 || length >= sizeof full) return 0;
    const char* fileName = full;
    for (const char* c = full; *c; ++c)
        if (*c == '\\' || *c == '/') fileName = c + 1;
    const int extension = strchr(fileName, '.') != NULL;
    return snprintf(name, nameSize, "%s%s", full, extension ? "" : ".") < (int)nameSize;
}

OstrelGetClass LoadSceneModule(const char* path, char* error, size_t errorSize) {
    char name[MAX_PATH + 1];
    if (!LoadableName(path, name, sizeof name)) {
        snprintf(error, errorSize, "cannot load the scene module %s: the path is too long", path);
        return NULL;
    }
    /* Its own imports are looked for beside it first, as for the host. */
    HMODULE module = LoadLibraryExA(name, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        const DWORD code = GetLastError();
        char words[256];
        DescribeError(code, path, words, sizeof words);
        snprintf(error, errorSize, "cannot load the scene module %s: %s (error %lu)", path, words,
                 (unsigned long)code);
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
