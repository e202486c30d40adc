/*
 * Services a host provides to the module on systems other than Windows.
 *
 * On Windows the module asks the system itself (the keyboard, the host
 * window, the display) and the HostView's window is a window handle.
 * Elsewhere the module asks its host, and only through what the host hands
 * it: the HostView's `window` points at the host's KaltoHostServices table.
 * Nothing is looked up in the process, so a host needs no exported symbols
 * (no -rdynamic), may itself be a shared library loaded with RTLD_LOCAL (a
 * plugin of another program), and two hosts in one process give their
 * scenes each its own services.
 *
 * The table
 *   A host fills one KaltoHostServices, keeps it alive as long as the scene,
 *   and sets `view.window = &services` before SetHost(&view). It may change
 *   `context` and the functions between scene calls, never during one.
 *   - version: KALTO_HOST_SERVICES_VERSION. The module uses no table of an
 *     older version (it behaves as with none) and reads only the fields it
 *     knows from a newer one, which only ever adds fields at the end.
 *   - context: anything; handed back as the first argument of every call.
 *   - Any function may be null: the module then does without it.
 *   A null `window`, or no HostView at all, means no services: no key is
 *   ever down, no repaint is requested, the system palette is black.
 *
 * The calls: each is made on the thread that called the scene operation,
 * from within it, and must return before the operation goes on; none may
 * call back into any scene of the process.
 *   keyDown(context, virtualKey)
 *     From Step (Enter, once a call) and from Pan and PanPoll (the arrows:
 *     Up, then Down only if Up is up; Right, then Left only if Right is
 *     up). Non-zero while the key with this Windows virtual-key code is held
 *     now; only the state at the moment of asking counts. Asked only when
 *     the scene has a frame, through the HostView most recently given to
 *     SetHost.
 *   repaint(context)
 *     From Attach, once, after the scene has written the colour table and
 *     before it fills the frame: show the new colours. Made only when a
 *     HostView is set.
 *   systemPalette(context, entries)
 *     From a palette write of the System preset only (never by the scene's
 *     start-up, which writes the green ramp): fill the 256 entries of the
 *     display's system palette. Entries left alone read as zero (black).
 *
 * A Linux host, in short (link with -ldl):
 *
 *     #include <ostrel/HostServices.h>
 *     #include <ostrel/Scene.h>
 *     #include <dlfcn.h>
 *
 *     static int KeyDown(void* context, int virtualKey) {
 *         return virtualKey == KALTO_VK_RETURN && ((MyHost*)context)->enterHeld;
 *     }
 *
 *     KaltoHostServices services = {KALTO_HOST_SERVICES_VERSION, &myHost,
 *                                   KeyDown, nullptr, nullptr};
 *     ostrel::HostView view = {};
 *     view.window = &services;
 *     view.bitmapInfo = ...;                   // 256-entry colour table
 *     void* module = dlopen("./Ostrel.Kalto.so", RTLD_NOW | RTLD_LOCAL);
 *     auto getClass = (ostrel::Scene* (*)())dlsym(module, "GetClass");
 *     ostrel::Scene* scene = getClass();       // null: no scene
 *     scene->SetHost(&view);
 *     scene->Attach(frame);                    // ostrel::FrameSize bytes
 *     for (;;) { scene->Step(); scene->PanPoll(); ... show frame ... }
 *     delete scene;
 *
 * The scene's own rules still hold (Scene.h): every scene call of a process
 * on one thread at a time, even across different scenes and hosts, since
 * all scenes of one loaded module share one random generator.
 */
#ifndef OSTREL_HOST_SERVICES_H
#define OSTREL_HOST_SERVICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the table: raised when a field is added at its end or a
 * call changes what it means. 2: the table itself (1 was services found as
 * global symbols, no longer read). */
#define KALTO_HOST_SERVICES_VERSION 2

/* The Windows virtual-key codes the module asks about: their one
 * definition, for the module, the hosts and the tests. */
#define KALTO_VK_RETURN 0x0D
#define KALTO_VK_LEFT 0x25
#define KALTO_VK_UP 0x26
#define KALTO_VK_RIGHT 0x27
#define KALTO_VK_DOWN 0x28

/* One entry of the display's system palette, laid out as PALETTEENTRY. */
typedef struct KaltoPaletteEntry {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char flags;
} KaltoPaletteEntry;

typedef struct KaltoHostServices {
    unsigned version;
    void* context;
    int (*keyDown)(void* context, int virtualKey);
    void (*repaint)(void* context);
    void (*systemPalette)(void* context, KaltoPaletteEntry entries[256]);
} KaltoHostServices;

#ifdef __cplusplus
}
#endif

#endif
