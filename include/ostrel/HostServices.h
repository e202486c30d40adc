/*
 * Services a host provides to the module on systems other than Windows.
 *
 * On Windows the module asks the system itself (the keyboard, the host
 * window, the display). Elsewhere it takes these three C functions from the
 * process that loads it. They are weak imports, resolved when the module is
 * loaded, so the host must export them from its dynamic symbol table: link
 * the host with `-rdynamic`, or `-Wl,--export-dynamic-symbol=KaltoHost*`, or
 * load a library that defines them with RTLD_GLOBAL before the module. Each
 * one is optional; without it the module sees no key down, sends no repaint
 * request and finds no system palette (every entry black).
 *
 * They are called on the host's own thread, from within a scene operation:
 * KaltoHostKeyDown from Step (Enter) and from Pan and PanPoll (the arrows),
 * KaltoHostRepaint from Attach, KaltoHostSystemPalette only when a scene
 * writes its System palette.
 *
 * A Linux host, in short (link with -rdynamic and -ldl):
 *
 *     #include <ostrel/HostServices.h>
 *     #include <ostrel/Scene.h>
 *     #include <dlfcn.h>
 *
 *     extern "C" int KaltoHostKeyDown(int virtualKey) {
 *         return virtualKey == KALTO_VK_RETURN && enterHeld;
 *     }
 *     extern "C" void KaltoHostRepaint(void* window) { ... show the new colours ... }
 *
 *     void* module = dlopen("./Ostrel.Kalto.so", RTLD_NOW);
 *     auto getClass = (ostrel::Scene* (*)())dlsym(module, "GetClass");
 *     ostrel::Scene* scene = getClass();       // null: no scene
 *     scene->SetHost(&view);                   // window, bitmapInfo
 *     scene->Attach(frame);                    // ostrel::FrameSize bytes
 *     for (;;) { scene->Step(); scene->PanPoll(); ... show frame ... }
 *     delete scene;
 */
#ifndef OSTREL_HOST_SERVICES_H
#define OSTREL_HOST_SERVICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* The version of these services: raised when a service is added or one
 * changes what it means. */
#define KALTO_HOST_SERVICES_VERSION 1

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

/* Non-zero while the key with this virtual-key code is held down now. */
int KaltoHostKeyDown(int virtualKey);

/* Repaints `window` (the HostView's window) with the current colour table
 * and returns once that is done. */
void KaltoHostRepaint(void* window);

/* Fills all 256 entries of the display's system palette. Entries a host
 * leaves alone read as zero. */
void KaltoHostSystemPalette(KaltoPaletteEntry entries[256]);

#ifdef __cplusplus
}
#endif

#endif
