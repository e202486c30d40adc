/*
 * The binary contract of the 32-bit Windows module `Ostrel.Kalto`, in C.
 *
 * For hosts that are not built with the module's compiler (C hosts, mingw
 * hosts): they bind exactly as the Kalto host does, by position, never
 * through the C++ class of Scene.h. The module's one export is `GetClass`
 * (ordinal 1); it returns a scene object, or null when none could be made.
 * The object begins with a pointer to a table of seven operations, all
 * `thiscall` (the object in ECX, the callee pops the other arguments); then
 * come the five published fields. Typical use:
 *
 *     OstrelGetClass getClass =
 *         (OstrelGetClass)GetProcAddress(LoadLibraryA("Ostrel.Kalto"), "GetClass");
 *     OstrelScene* scene = getClass();
 *     scene->table->SetHost(scene, &view);
 *     scene->table->Attach(scene, frame);
 *     ... scene->table->Step(scene); once per frame shown ...
 *     scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
 *
 * Every call comes from one thread, one at a time, even across scenes.
 */
#ifndef OSTREL_SCENE_ABI_H
#define OSTREL_SCENE_ABI_H

#if !defined(_WIN32) || defined(_WIN64)
#error "SceneAbi.h describes the 32-bit Windows module"
#endif

#include <stddef.h>
#include <stdint.h>

#include "WindowsTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#define OSTREL_THISCALL __thiscall
#else
#define OSTREL_THISCALL __attribute__((thiscall))
#endif

#define OSTREL_FRAME_WIDTH 320
#define OSTREL_FRAME_HEIGHT 200
#define OSTREL_FRAME_SIZE (OSTREL_FRAME_WIDTH * OSTREL_FRAME_HEIGHT)

/* The host's record, handed over with SetHost. The scene reads `window` and
 * `bitmapInfo` and writes none of it. */
typedef struct OstrelHostView {
    void* window;           /* receives WM_PAINT after the colour table changes */
    uint32_t hostFields[4]; /* the host's own */
    BITMAPINFO* bitmapInfo; /* its 256-entry colour table is written, or null */
} OstrelHostView;

typedef struct OstrelScene OstrelScene;

/* Destroy's flags: bit 0 frees the object through the module's allocator. */
#define OSTREL_DESTROY_FREE 1u

/* GCC applies thiscall to C function pointers as an extension, with a
 * warning meant for C++ that does not apply here. */
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif

/* The seven operations, in the order of the table. */
typedef struct OstrelSceneTable {
    /* The scalar deleting destructor; returns the object. */
    void*(OSTREL_THISCALL* Destroy)(OstrelScene* scene, unsigned flags);
    void(OSTREL_THISCALL* SetHost)(OstrelScene* scene, OstrelHostView* view);
    /* One frame: a filter pass, or while Enter is held a fresh pattern. */
    void(OSTREL_THISCALL* Step)(OstrelScene* scene);
    /* Pan by at most a row and a column while arrows are held; both
     * arguments are ignored. */
    void(OSTREL_THISCALL* Pan)(OstrelScene* scene, int32_t first, int32_t second);
    void(OSTREL_THISCALL* PanPoll)(OstrelScene* scene);
    /* Takes the frame; with a host set, writes the green palette and sends
     * WM_PAINT first, then fills the frame with noise. */
    void(OSTREL_THISCALL* Attach)(OstrelScene* scene, uint8_t* frame);
    void(OSTREL_THISCALL* Spare)(OstrelScene* scene);
} OstrelSceneTable;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

struct OstrelScene {
    const OstrelSceneTable* table;
    uint32_t tag;         /* 0x0F0F0F0F */
    uint8_t* frame;       /* null until Attach */
    int32_t lastPixel;    /* 0, then OSTREL_FRAME_SIZE - 1 after Attach */
    OstrelHostView* host; /* null until SetHost */
    uint8_t ready;        /* 1 once Attach has filled the frame */
};

/* The export, looked up by name or as ordinal 1. */
typedef OstrelScene*(__cdecl* OstrelGetClass)(void);

#ifdef __cplusplus
#define OSTREL_ABI_CHECK(condition) static_assert(condition, #condition)
#else
#define OSTREL_ABI_CHECK(condition) _Static_assert(condition, #condition)
#endif
OSTREL_ABI_CHECK(offsetof(OstrelScene, tag) == 4);
OSTREL_ABI_CHECK(offsetof(OstrelScene, frame) == 8);
OSTREL_ABI_CHECK(offsetof(OstrelScene, lastPixel) == 12);
OSTREL_ABI_CHECK(offsetof(OstrelScene, host) == 16);
OSTREL_ABI_CHECK(offsetof(OstrelScene, ready) == 20);
OSTREL_ABI_CHECK(sizeof(OstrelScene) == 24);
OSTREL_ABI_CHECK(sizeof(OstrelSceneTable) == 7 * sizeof(void*));
OSTREL_ABI_CHECK(offsetof(OstrelHostView, bitmapInfo) == 20);
OSTREL_ABI_CHECK(offsetof(BITMAPINFO, bmiColors) == 40);
OSTREL_ABI_CHECK(sizeof(RGBQUAD) == 4);
#undef OSTREL_ABI_CHECK

#ifdef __cplusplus
}
#endif

#endif
