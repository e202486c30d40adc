/* A Windows file's resources as Windows reads them: its version resource
 * (VERSION.dll, which the file properties use), with the project's version
 * from ostrel/Version.h in the fixed part and in the strings, the product
 * name, a description that names Ostrel and the file marked as a DLL or a
 * program; then each NAME=VALUE given: a string of the version resource,
 * string#N the string resource N, or manifest its manifest, which must
 * hold VALUE, or icon the icon numbered VALUE, which must be there.
 *
 *   ostrel_version_info_test.exe FILE dll|app [NAME=VALUE...]
 *
 * Exit status: the number of failed checks. */
#include <ostrel/Version.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "Check.h"

/* The string `name` of the resource's first language, or null. */
static const char* String(void* info, const char* name) {
    struct {
        WORD language;
        WORD codePage;
    } * translation;
    UINT size = 0;
    if (!VerQueryValueA(info, "\\VarFileInfo\\Translation", (void**)&translation, &size) ||
        size < sizeof *translation)
        return NULL;
    char path[128];
    snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
             translation->codePage, name);
    char* value = NULL;
    if (!VerQueryValueA(info, path, (void**)&value, &size) || size == 0) return NULL;
    return value;
}

static void CheckString(void* info, const char* name, const char* expected) {
    const char* value = String(info, name);
    CHECK(value && strcmp(value, expected) == 0, "%s is \"%s\", not \"%s\"", name,
          value ? value : "(none)", expected);
}

/* The string resource `number`, or the manifest, read from `file`. */
static void CheckOtherResource(const char* file, const char* name, const char* expected) {
    HMODULE module = LoadLibraryExA(file, NULL, LOAD_LIBRARY_AS_DATAFILE);
    CHECK(module != NULL, "cannot read %s's resources (error %lu)", file, GetLastError());
    if (!module) return;
    if (strcmp(name, "icon") == 0) {
        CHECK(FindResourceA(module, MAKEINTRESOURCEA(atoi(expected)), MAKEINTRESOURCEA(14)),
              "no icon %s", expected); /* RT_GROUP_ICON */
    } else if (strncmp(name, "string#", 7) == 0) {
        char text[256] = "";
        LoadStringA(module, (UINT)atoi(name + 7), text, sizeof text);
        CHECK(strcmp(text, expected) == 0, "%s is \"%s\", not \"%s\"", name, text, expected);
    } else {
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        const DWORD size = found ? SizeofResource(module, found) : 0;
        const char* manifest =
            found ? (const char*)LockResource(LoadResource(module, found)) : NULL;
        char* text = calloc(size + 1, 1);
        if (manifest && text) memcpy(text, manifest, size);
        CHECK(text && strstr(text, expected), "the manifest does not hold %s", expected);
        free(text);
    }
    FreeLibrary(module);
}

int main(int argc, char** argv) {
    if (argc < 3 || (strcmp(argv[2], "dll") != 0 && strcmp(argv[2], "app") != 0)) {
        printf("usage: %s FILE dll|app [NAME=VALUE...]\n", argv[0]);
        return 100;
    }
    const DWORD fileType = strcmp(argv[2], "dll") == 0 ? VFT_DLL : VFT_APP;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &handle);
    CHECK(size != 0, "%s has no version resource (error %lu)", argv[1], GetLastError());
    if (!size) return failures;
    void* info = malloc(size);
    CHECK(info && GetFileVersionInfoA(argv[1], 0, size, info), "cannot read the version resource");
    if (failures) return failures;

    VS_FIXEDFILEINFO* fixed = NULL;
    UINT fixedSize = 0;
    CHECK(VerQueryValueA(info, "\\", (void**)&fixed, &fixedSize) && fixedSize >= sizeof *fixed &&
              fixed->dwSignature == 0xFEEF04BD,
          "no fixed file information");
    if (failures) return failures;
    const DWORD high = MAKELONG(OSTREL_VERSION_MINOR, OSTREL_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, OSTREL_VERSION_PATCH);
    CHECK(fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low,
          "file version %lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
          fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
          fixed->dwFileVersionLS & 0xFFFF);
    CHECK(fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low,
          "product version %lu.%lu.%lu.%lu", fixed->dwProductVersionMS >> 16,
          fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16,
          fixed->dwProductVersionLS & 0xFFFF);
    CHECK(fixed->dwFileType == fileType, "file type %lu", fixed->dwFileType);
    CHECK(fixed->dwFileOS == VOS_NT_WINDOWS32, "file OS %#lx", fixed->dwFileOS);
    CHECK((fixed->dwFileFlags & fixed->dwFileFlagsMask) == 0, "file flags %#lx",
          fixed->dwFileFlags);

    CheckString(info, "ProductName", "Ostrel");
    CheckString(info, "FileVersion", OSTREL_VERSION_STRING);
    CheckString(info, "ProductVersion", OSTREL_VERSION_STRING);
    const char* description = String(info, "FileDescription");
    CHECK(description && strstr(description, "Ostrel"), "FileDescription is \"%s\"",
          description ? description : "(none)");
    for (int i = 3; i < argc; ++i) {
        char name[64];
        const char* value = strchr(argv[i], '=');
        if (!value || value - argv[i] >= (int)sizeof name) {
            printf("not NAME=VALUE: %s\n", argv[i]);
            return 100;
        }
        snprintf(name, sizeof name, "%.*s", (int)(value - argv[i]), argv[i]);
        if (strncmp(name, "string#", 7) == 0 || strcmp(name, "manifest") == 0 ||
            strcmp(name, "icon") == 0)
            CheckOtherResource(argv[1], name, value + 1);
        else
            CheckString(info, name, value + 1);
    }
    printf("%s: version %s, \"%s\"\n", argv[1], OSTREL_VERSION_STRING,
           description ? description : "");
    free(info);
    return failures;
}
