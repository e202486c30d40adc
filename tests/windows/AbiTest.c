/* Drives Ostrel.Kalto under Wine exactly as the Kalto host does: the DLL by
 * LoadLibraryA, GetClass by name, every operation by its slot in the table
 * and every field by its offset, through the C view in SceneAbi.h, never
 * the C++ class.
 *
 *   ostrel_abi_test.exe CASE MODULE
 *
 * One case per process, so each starts with a freshly loaded module (its
 * generator at the starting state). Exit status: the number of failed
 * checks. */
#include <ostrel/SceneAbi.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "../../hosts/win32/ModuleLoader.h"
#include "Check.h"
#include "WineKeys.h"

/* The host's BITMAPINFO with room for the whole colour table. */
typedef struct Bitmap {
    /* The header stays first and the colours directly behind it, because the cases cast the
       address of this struct to BITMAPINFO*, whose own colour array is declared with a single
       entry. */
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
} Bitmap;

/* File-scope rather than local to a case, so that HostWindowProc can copy the frame and the
   colours while Attach is still running. */
static uint8_t frame[OSTREL_FRAME_SIZE];
static Bitmap bitmap;

/* What the window procedure saw of each WM_PAINT. */
static int paints;
/* Snapshots from the latest WM_PAINT. By the time Attach returns, the noise has replaced the
   frame's earlier content, so the order of its steps can only be judged from these copies. */
static uint8_t frameAtPaint[OSTREL_FRAME_SIZE];
static RGBQUAD coloursAtPaint[256];

/* Runs inside the call that sends the message, on the same thread. The test pumps no messages
   itself, so a repaint request that was merely posted would not be counted. */
static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT && w == 0 && l == 0) {
        ++paints;
        memcpy(frameAtPaint, frame, sizeof frame);
        memcpy(coloursAtPaint, bitmap.colours, sizeof coloursAtPaint);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

/* A real top-level window of this thread, as the host shows the frame in. */
static HWND MakeHostWindow(void) {
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "OstrelAbiTestHost";
    RegisterClassA(&windowClass);
    /* The style lacks WS_VISIBLE, so the window stays hidden and the system has no reason to add
       paints of its own to the count. */
    HWND window = CreateWindowA("OstrelAbiTestHost", "Ostrel ABI test", WS_OVERLAPPEDWINDOW, 0, 0,
                                320, 200, NULL, NULL, windowClass.hInstance, NULL);
    if (!window) printf("cannot make the host window (error %lu)\n", GetLastError());
    return window;
}

/* Fields other than the two set here are zero. The scene keeps the address of the view it is
   given, so the caller's copy has to outlive the scene's use of it. */
static OstrelHostView MakeView(HWND window, BITMAPINFO* bitmapInfo) {
    OstrelHostView view;
    memset(&view, 0, sizeof view);
    view.window = window;
    view.bitmapInfo = bitmapInfo;
    return view;
}

static void FillBytes(void* block, int value, size_t size) { memset(block, value, size); }

/* The bytes are read unsigned, so value must lie in 0 to 255: 0xA5 is compared as 165, and a
   negative value would match nothing. */
static int AllBytesAre(const void* block, int value, size_t size) {
    const uint8_t* bytes = block;
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value) return 0;
    return 1;
}

/* Entry i must be pure green of strength i with the reserved byte zero; entry 200, for example, is
   blue 0, green 200, red 0. */
static int IsGreenRamp(const RGBQUAD* colours) {
    for (int i = 0; i < 256; ++i)
        if (colours[i].rgbBlue || colours[i].rgbGreen != i || colours[i].rgbRed ||
            colours[i].rgbReserved)
            return 0;
    return 1;
}

/* A freshly loaded module's start-up noise: the generator's first draws. */
static void CheckStartupNoise(const OstrelScene* scene) {
    /* These values hold only while nothing has drawn from the module's generator before Attach, so
       a case must call this before any Step. */
    static const uint8_t first[8] = {41, 35, 190, 132, 225, 108, 214, 174};
    CHECK(memcmp(frame, first, sizeof first) == 0, "noise begins %u %u %u %u", frame[0], frame[1],
          frame[2], frame[3]);
    /* The scene works in the caller's buffer itself, not in a copy, so the buffer must stay in
       place while the scene is in use. */
    CHECK(scene->frame == frame, "frame field %p", (void*)scene->frame);
    CHECK(scene->lastPixel == OSTREL_FRAME_SIZE - 1, "lastPixel %ld", (long)scene->lastPixel);
    CHECK(scene->ready == 1, "ready %u", scene->ready);
}

/* Pattern 1: eight-pixel stripes based at 16 or 128, four-row bands of
 * noise below 16 or of 64 plus noise below 32. */
static int IsBlocksPattern(const uint8_t* pixels) {
    for (int y = 0; y < OSTREL_FRAME_HEIGHT; ++y)
        for (int x = 0; x < OSTREL_FRAME_WIDTH; ++x) {
            /* At x = 8, y = 4 low is 128 + 64 = 192 and the noise spans 32, so 192 to 223 pass; at
               x = 0, y = 0 only 16 to 31 do. No sum exceeds 223, so a byte never wraps here. */
            const int low = ((x / 8) % 2 ? 128 : 16) + ((y / 4) % 2 ? 64 : 0);
            const int value = pixels[y * OSTREL_FRAME_WIDTH + x];
            if (value < low || value >= low + ((y / 4) % 2 ? 32 : 16)) return 0;
        }
    return 1;
}

/* Every pixel whose sources all lie in the frame holds the sum of its
 * eight sources over seven: those before it as the pass left them, itself
 * and its right neighbour as they were. */
static int FilterRuleHolds(const uint8_t* before, const uint8_t* after) {
    /* The bounds keep every source inside the buffer: 642 is the farthest look back, and the last
       pixel is left out because its right neighbour would lie past the end. Offsets are linear, so
       at a row's end the neighbour comes from the adjoining row. */
    for (int p = 642; p < OSTREL_FRAME_SIZE - 1; ++p) {
        /* Pixels count as signed bytes, and the division truncates toward zero: a sum of -10 gives
           -1, stored as 255. Eight sources over seven can leave the signed range: eight times 127
           is 1016, which gives 145, and that reads back as -111 in later sums. */
        const int sum = (int8_t)after[p - 642] + (int8_t)after[p - 638] + (int8_t)after[p - 1] +
                        (int8_t)before[p + 1] + (int8_t)before[p] + (int8_t)after[p - 321] +
                        (int8_t)after[p - 319] + (int8_t)after[p - 320];
        if (after[p] != (uint8_t)(sum / 7)) {
            printf("pixel %d is %u, its sources give %u\n", p, after[p], (uint8_t)(sum / 7));
            return 0;
        }
    }
    return 1;
}

/* Checks the state GetClass leaves, before SetHost or Attach has run. */
static void CaseFields(OstrelGetClass getClass) {
    OstrelScene* scene = getClass();
    CHECK(scene != NULL, "GetClass returned null");
    if (!scene) return;
    CHECK(scene->table != NULL, "no table");
    CHECK(scene->tag == 0x0F0F0F0Fu, "tag %08lx", (unsigned long)scene->tag);
    CHECK(scene->frame == NULL, "frame %p", (void*)scene->frame);
    CHECK(scene->lastPixel == 0, "lastPixel %ld", (long)scene->lastPixel);
    CHECK(scene->host == NULL, "host %p", (void*)scene->host);
    CHECK(scene->ready == 0, "ready %u", scene->ready);
    CHECK(HeapSize(GetProcessHeap(), 0, scene) >= sizeof(OstrelScene),
          "the scene is a block of the process heap of %lu bytes",
          (unsigned long)HeapSize(GetProcessHeap(), 0, scene));

    /* The first scene is still alive here; had it been destroyed already, the heap could hand out
       the same address again and the comparison would mean nothing. */
    OstrelScene* second = getClass();
    CHECK(second && second != scene, "a second scene is a separate object");
    CHECK(second && second->table == scene->table, "both scenes share one table");
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
    if (second) second->table->Destroy(second, OSTREL_DESTROY_FREE);
}

static void CaseSetHost(OstrelGetClass getClass) {
    OstrelScene* scene = getClass();
    /* The window handle is made up. That is enough because this case never attaches, and SetHost
       is expected only to store the pointer. */
    OstrelHostView view = MakeView((HWND)0x1234, (BITMAPINFO*)&bitmap);
    OstrelHostView viewBefore = view;
    scene->table->SetHost(scene, &view);
    CHECK(scene->host == &view, "host %p", (void*)scene->host);
    CHECK(scene->tag == 0x0F0F0F0Fu && scene->frame == NULL && scene->lastPixel == 0 &&
              scene->ready == 0,
          "SetHost changes only host");
    CHECK(memcmp(&view, &viewBefore, sizeof view) == 0, "the scene writes nothing of the view");

    /* Copies the object as the C view lays it out, so the comparison after Spare covers all
       published fields at once, the table pointer included. */
    OstrelScene before = *scene;
    scene->table->Spare(scene);
    CHECK(memcmp(&before, scene, sizeof before) == 0, "Spare changes nothing");

    scene->table->SetHost(scene, NULL);
    CHECK(scene->host == NULL, "host %p after SetHost(null)", (void*)scene->host);
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
}

/* Proves the order inside Attach: colour table first, then the repaint, then the noise. The two
   fill values differ from what Attach writes, so untouched bytes can be told from written ones. */
static void CaseAttach(OstrelGetClass getClass) {
    HWND window = MakeHostWindow();
    CHECK(window != NULL, "a real host window");
    OstrelScene* scene = getClass();
    OstrelHostView view = MakeView(window, (BITMAPINFO*)&bitmap);
    FillBytes(frame, 0x5A, sizeof frame);
    FillBytes(&bitmap, 0xA5, sizeof bitmap);
    scene->table->SetHost(scene, &view);
    scene->table->Attach(scene, frame);

    CHECK(IsGreenRamp(bitmap.colours), "colour table is the green ramp");
    CHECK(AllBytesAre(&bitmap.header, 0xA5, sizeof bitmap.header), "header untouched");
    /* The count is not reset after the window is made, so creating it must not have produced a
       matching message either. */
    CHECK(paints == 1, "%d WM_PAINT", paints);
    CHECK(AllBytesAre(frameAtPaint, 0x5A, sizeof frameAtPaint),
          "at WM_PAINT the frame still holds the host's content");
    CHECK(IsGreenRamp(coloursAtPaint), "at WM_PAINT the colour table is already green");
    CheckStartupNoise(scene);
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
    DestroyWindow(window);
}

/* With no host set, Attach must skip the colours and the repaint yet still take the frame and fill
   it with the same noise. */
static void CaseAttachWithoutHost(OstrelGetClass getClass) {
    OstrelScene* scene = getClass();
    FillBytes(&bitmap, 0xA5, sizeof bitmap);
    scene->table->Attach(scene, frame);
    CHECK(AllBytesAre(&bitmap, 0xA5, sizeof bitmap), "colour table untouched");
    CHECK(paints == 0, "%d WM_PAINT", paints);
    CheckStartupNoise(scene);
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
}

/* A missing bitmap info suppresses only the colour table; the repaint still comes, and still
   before the fill. */
static void CaseNullBitmapInfo(OstrelGetClass getClass) {
    HWND window = MakeHostWindow();
    OstrelScene* scene = getClass();
    OstrelHostView view = MakeView(window, NULL);
    OstrelHostView viewBefore = view;
    FillBytes(frame, 0x5A, sizeof frame);
    scene->table->SetHost(scene, &view);
    scene->table->Attach(scene, frame);
    CHECK(paints == 1, "%d WM_PAINT", paints);
    CHECK(AllBytesAre(frameAtPaint, 0x5A, sizeof frameAtPaint), "repaint before the fill");
    CHECK(memcmp(&view, &viewBefore, sizeof view) == 0, "the scene writes nothing of the view");
    CheckStartupNoise(scene);
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
    DestroyWindow(window);
}

static void CaseStep(OstrelGetClass getClass) {
    static uint8_t before[OSTREL_FRAME_SIZE];
    OstrelScene* scene = getClass();
    scene->table->Attach(scene, frame);

    PressKey(VK_RETURN);
    /* Sampled while the key is down, because the check itself runs only after the release. */
    const int enterHeld = KeyHeld(VK_RETURN);
    scene->table->Step(scene);
    ReleaseKey(VK_RETURN);
    CHECK(enterHeld, "SendInput holds Enter down");
    CHECK(IsBlocksPattern(frame), "Enter held: the first refill after attach is pattern 1");
    CHECK(!KeyHeld(VK_RETURN), "Enter released");

    memcpy(before, frame, sizeof before);
    scene->table->Step(scene);
    /* The filter rule alone could hold for a frame that never moved, such as one of all zeros,
       where every sum is 0, so the change is checked separately. */
    CHECK(memcmp(before, frame, sizeof before) != 0, "the frame moved on");
    CHECK(FilterRuleHolds(before, frame), "Enter up: one filter pass ran");
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
}

/* The size is added first because % keeps the sign of a negative operand in C: x = -1 becomes the
   last column. Coordinates may be at most one frame size below zero. */
static int PixelAt(const uint8_t* pixels, int x, int y) {
    x = (x + OSTREL_FRAME_WIDTH) % OSTREL_FRAME_WIDTH;
    y = (y + OSTREL_FRAME_HEIGHT) % OSTREL_FRAME_HEIGHT;
    return pixels[y * OSTREL_FRAME_WIDTH + x];
}

/* The frame moved by (dx, dy): pixel (x, y) now holds what (x - dx, y - dy)
 * held, with wrap-around. */
static int MovedBy(const uint8_t* before, const uint8_t* after, int dx, int dy) {
    for (int y = 0; y < OSTREL_FRAME_HEIGHT; ++y)
        for (int x = 0; x < OSTREL_FRAME_WIDTH; ++x)
            if (PixelAt(after, x, y) != PixelAt(before, x - dx, y - dy)) return 0;
    return 1;
}

static void CasePan(OstrelGetClass getClass) {
    static uint8_t start[OSTREL_FRAME_SIZE];
    OstrelScene* scene = getClass();
    scene->table->Attach(scene, frame);
    /* Replaces the noise with values that grow by 1 per column and 7 per row, so steps of one
       pixel in different directions shift the values by different amounts and a wrong direction
       shows. */
    for (int p = 0; p < OSTREL_FRAME_SIZE; ++p)
        frame[p] = (uint8_t)(p % OSTREL_FRAME_WIDTH + 7 * (p / OSTREL_FRAME_WIDTH));
    memcpy(start, frame, sizeof start);

    scene->table->PanPoll(scene);
    CHECK(memcmp(start, frame, sizeof start) == 0, "no arrow held: the frame stays");

    PressKey(VK_UP);
    PressKey(VK_RIGHT);
    scene->table->PanPoll(scene);
    ReleaseKey(VK_UP);
    ReleaseKey(VK_RIGHT);
    CHECK(MovedBy(start, frame, 1, -1), "Up and Right: one row up, one column right");

    PressKey(VK_DOWN);
    PressKey(VK_LEFT);
    /* The arguments contradict the held arrows on purpose: the frame returns to its start only if
       Pan follows the keys and ignores them. Wrap-around loses no pixels, so the match is exact. */
    scene->table->Pan(scene, 5, -9);
    ReleaseKey(VK_DOWN);
    ReleaseKey(VK_LEFT);
    CHECK(memcmp(start, frame, sizeof start) == 0, "Down and Left through Pan move it back");
    CHECK(!KeyHeld(VK_UP) && !KeyHeld(VK_DOWN) && !KeyHeld(VK_LEFT) && !KeyHeld(VK_RIGHT),
          "every arrow released");
    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
}

static void CaseRelease(OstrelGetClass getClass) {
    HANDLE heap = GetProcessHeap();
    OstrelScene* kept = getClass();
    /* Without the free flag the block stays allocated and the caller must release it, which
       HeapFree does below on the same process heap. */
    void* result = kept->table->Destroy(kept, 0);
    CHECK(result == kept, "the deleting destructor returns the object");
    CHECK(HeapValidate(heap, 0, kept), "flags 0: destroyed but not freed");
    HeapFree(heap, 0, kept);

    OstrelScene* freed = getClass();
    result = freed->table->Destroy(freed, OSTREL_DESTROY_FREE);
    CHECK(result == freed, "the deleting destructor returns the object");
    /* Asks the heap about the address without touching the object. It has to follow Destroy
       closely, since a new allocation at that address would validate again. */
    CHECK(!HeapValidate(heap, 0, freed), "flags 1: freed to the process heap");
}

typedef struct Case {
    const char* name;
    void (*run)(OstrelGetClass getClass);
} Case;

static const Case cases[] = {
    {"fields", CaseFields},
    {"set_host", CaseSetHost},
    {"attach", CaseAttach},
    {"attach_without_host", CaseAttachWithoutHost},
    {"null_bitmap_info", CaseNullBitmapInfo},
    {"step", CaseStep},
    {"pan", CasePan},
    {"release", CaseRelease},
};

/* Exit codes 100 (bad usage or unknown case) and 101 (module not loaded) share the range of the
   failure count, so the printed text tells them apart. */
int main(int argc, char** argv) {
    if (argc != 3) {
        printf("usage: %s CASE MODULE\n", argv[0]);
        return 100;
    }
    char error[512];
    OstrelGetClass getClass = LoadSceneModule(argv[2], error, sizeof error);
    if (!getClass) {
        printf("%s\n", error);
        return 101;
    }
    /* The bound follows the table, so a new case needs only a row there; names must be unique, as
       the first match runs and ends the program. */
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        if (strcmp(cases[i].name, argv[1]) != 0) continue;
        cases[i].run(getClass);
        printf("%s: %d failed checks\n", argv[1], failures);
        return failures;
    }
    printf("no case %s\n", argv[1]);
    return 100;
}
