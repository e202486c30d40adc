/* Preloaded into a program on X, counts the images it puts on the screen
 * (XPutImage and XShmPutImage: one a frame for the programs measured) in a
 * file named by $KALTO_COUNT_FILE, mapped so that counting is one store. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile unsigned long* count;

__attribute__((constructor)) static void Map(void) {
    const char* name = getenv("KALTO_COUNT_FILE");
    int file = name ? open(name, O_RDWR | O_CREAT, 0644) : -1;
    if (file < 0 || ftruncate(file, sizeof *count) != 0) return;
    void* mapped = mmap(NULL, sizeof *count, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    if (mapped != MAP_FAILED) count = mapped;
}

static void Count(void) {
    if (count) ++*count;
}

int XPutImage(Display* d, Drawable w, GC gc, XImage* i, int sx, int sy, int dx, int dy,
              unsigned width, unsigned height) {
    static int (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    if (!real)
        real = (int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned,
                        unsigned))dlsym(RTLD_NEXT, "XPutImage");
    Count();
    return real(d, w, gc, i, sx, sy, dx, dy, width, height);
}

Bool XShmPutImage(Display* d, Drawable w, GC gc, XImage* i, int sx, int sy, int dx, int dy,
                  unsigned width, unsigned height, Bool send) {
    static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                        Bool);
    if (!real)
        real = (Bool(*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                        Bool))dlsym(RTLD_NEXT, "XShmPutImage");
    Count();
    return real(d, w, gc, i, sx, sy, dx, dy, width, height, send);
}
