/* The module's version resource as Windows reads it (VERSION.dll, which
 * the file properties use): the project's version from ostrel/Version.h in
 * the fixed part and in the strings, the product and file names, a
 * description, the copyright holder and licence, and the file marked as a DLL.
 *
 *   ostrel_version_info_test.exe MODULE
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

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: %s MODULE\n", argv[0]);
        return 100;
    }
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
    CHECK(fixed->dwFileType == VFT_DLL, "file type %lu", fixed->dwFileType);
    CHECK(fixed->dwFileOS == VOS_NT_WINDOWS32, "file OS %#lx", fixed->dwFileOS);
    CHECK((fixed->dwFileFlags & fixed->dwFileFlagsMask) == 0, "file flags %#lx",
          fixed->dwFileFlags);

    CheckString(info, "ProductName", "Ostrel");
    CheckString(info, "OriginalFilename", "Ostrel.Kalto");
    CheckString(info, "FileVersion", OSTREL_VERSION_STRING);
    CheckString(info, "ProductVersion", OSTREL_VERSION_STRING);
    CheckString(info, "CompanyName", "The Ostrel developers");
    /* The holder and the licence, as LICENSE names them. */
    const char* copyright = String(info, "LegalCopyright");
    CHECK(copyright && strstr(copyright, "the Ostrel developers") && strstr(copyright, "MIT"),
          "LegalCopyright is \"%s\"", copyright ? copyright : "(none)");
    const char* description = String(info, "FileDescription");
    CHECK(description && strstr(description, "Ostrel"), "FileDescription is \"%s\"",
          description ? description : "(none)");
    printf("%s: version %s, \"%s\"\n", argv[1], OSTREL_VERSION_STRING,
           description ? description : "");
    free(info);
    return failures;
}
