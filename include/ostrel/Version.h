/*
 * The project's one version number. The build reads it from here (the
 * CMake project, the packages, the Windows version resources), and the
 * programs print it with --version, so it is changed here and nowhere else.
 * Plain C preprocessor only: resource compilers and C hosts include it too.
 */
#ifndef OSTREL_VERSION_H
#define OSTREL_VERSION_H

#define OSTREL_VERSION_MAJOR 1
#define OSTREL_VERSION_MINOR 1
#define OSTREL_VERSION_PATCH 0
#define OSTREL_VERSION_STRING "1.1.0"
/* The day this version was released (ISO 8601): the packages' release
 * entries and plugin metadata name it. */
#define OSTREL_RELEASE_DATE "2026-12-25"

#endif
