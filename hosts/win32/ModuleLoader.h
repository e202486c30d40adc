/* Finds the scene module's GetClass: the DLL by its full path, loaded as
 * the file named (a name without an extension included), the export by
 * name. */
#ifndef OSTREL_WIN32_MODULE_LOADER_H
#define OSTREL_WIN32_MODULE_LOADER_H

#include <ostrel/SceneAbi.h>
#include <stddef.h>

/* The module's GetClass, or null with a sentence for the user in `error`,
 * the system's reason in words, when the file cannot be loaded or has no
 * GetClass. The module stays
 * loaded for the life of the process. */
OstrelGetClass LoadSceneModule(const char* path, char* error, size_t errorSize);

/* The path of the module built beside this program. */
void ModuleBesideProgram(char* path, size_t pathSize);

#endif
