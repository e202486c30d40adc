/* Ostrel.Kalto under Wine with the stack at every 4-byte misalignment: a
 * host built with the Microsoft compiler keeps the stack only 4-byte
 * aligned when it calls into the DLL, so code there that assumes more (an
 * aligned spill or store to a stack buffer the compiler did not realign)
 * fails only in such hosts. Every operation, GetClass and the seven of the
 * table, runs in one fixed session of calls, first with ESP at 0 modulo 32
 * at each call, then at 4, 8, ..., 28 (modulo 32: the AVX2 path's vectors
 * are 32 bytes); after each call the frame, the colour table and the
 * published fields must be as in the aligned session. Each session loads
 * the module afresh, so its generator starts alike.
 *
 *   ostrel_stack_alignment_test.exe MODULE
 *
 * Exit status: the number of failed checks. */
#include <ostrel/SceneAbi.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "StackCall.h"
#include "WineKeys.h"

static int failures;

#define CHECK(condition, ...)    \
    do {                         \
        if (!(condition)) {      \
            ++failures;          \
            printf(__VA_ARGS__); \
            printf("\n");        \
        }                        \
    } while (0)

typedef enum Operation {
    OpGetClass,
    OpSetHost,
    OpAttach,
    OpStep,
    OpPan,
    OpPanPoll,
    OpSpare,
    OpDestroy,
} Operation;

static const char* const operationNames[] = {"GetClass", "SetHost", "Attach", "Step",
                                             "Pan",      "PanPoll", "Spare",  "Destroy"};

typedef struct Call {
    Operation operation;
    WORD keys[2];     /* held during the call; 0: none */
    int changesFrame; /* the call must change the frame (checked in the aligned session) */
} Call;

/* Every operation, and every branch the keys choose: filter passes, the
 * refill while Enter is held, panning in each direction through both
 * panning operations and with no arrow held. */
static const Call session[] = {
    {OpGetClass, {0, 0}, 0},
    {OpSetHost, {0, 0}, 0},
    {OpAttach, {0, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpStep, {VK_RETURN, 0}, 1},
    {OpStep, {VK_RETURN, 0}, 1},
    {OpStep, {VK_RETURN, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpStep, {0, 0}, 1},
    {OpPan, {VK_UP, VK_RIGHT}, 1},
    {OpPan, {VK_DOWN, VK_LEFT}, 1},
    {OpPanPoll, {VK_UP, VK_LEFT}, 1},
    {OpPanPoll, {VK_DOWN, VK_RIGHT}, 1},
    {OpPan, {0, 0}, 0},
    {OpPanPoll, {0, 0}, 0},
    {OpSpare, {0, 0}, 0},
    {OpDestroy, {0, 0}, 0},
};
enum { SessionCalls = sizeof session / sizeof session[0] };

/* What a host sees after a call. */
typedef struct Outcome {
    uint8_t frame[OSTREL_FRAME_SIZE];
    RGBQUAD colours[256];
    uint32_t tag;
    int32_t lastPixel;
    uint8_t ready;
    int frameIsHosts; /* the frame field points at the host's frame */
    int hostIsView;   /* the host field points at the host's view */
} Outcome;

static uint8_t frame[OSTREL_FRAME_SIZE];
static struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
} bitmap;
static OstrelHostView view;
static Outcome aligned[SessionCalls];
static Outcome outcome;

static const uint32_t residues[] = {0, 4, 8, 12, 16, 20, 24, 28};

/* The probe sees ESP where it was asked to be, with and without arguments:
 * otherwise the sessions below would prove nothing. */
static void CheckProbe(void) {
    static const uint32_t arguments[2] = {1, 2};
    for (size_t r = 0; r < sizeof residues / sizeof residues[0]; ++r)
        for (int count = 0; count <= 2; ++count) {
            const uint32_t esp = CallWithStackAt(StackAtCall, NULL, arguments, count, residues[r]);
            CHECK(esp % 32 == residues[r], "the probe saw ESP at %u modulo 32, not %u",
                  (unsigned)(esp % 32), (unsigned)residues[r]);
        }
}

static void Record(Outcome* into, const OstrelScene* scene) {
    memcpy(into->frame, frame, sizeof frame);
    memcpy(into->colours, bitmap.colours, sizeof bitmap.colours);
    into->tag = scene->tag;
    into->lastPixel = scene->lastPixel;
    into->ready = scene->ready;
    into->frameIsHosts = scene->frame == frame;
    into->hostIsView = scene->host == &view;
}

/* Names the first difference from the aligned session's outcome; returns
 * whether there was none. */
static int Compare(const Outcome* got, const Outcome* want, int call, uint32_t residue) {
    const int failuresBefore = failures;
    const char* name = operationNames[session[call].operation];
    for (int p = 0; p < OSTREL_FRAME_SIZE; ++p)
        if (got->frame[p] != want->frame[p]) {
            CHECK(0, "ESP at %u: after call %d (%s) pixel %d is %u, aligned %u", (unsigned)residue,
                  call, name, p, got->frame[p], want->frame[p]);
            break;
        }
    CHECK(memcmp(got->colours, want->colours, sizeof got->colours) == 0,
          "ESP at %u: after call %d (%s) the colour table differs", (unsigned)residue, call, name);
    CHECK(got->tag == want->tag && got->lastPixel == want->lastPixel && got->ready == want->ready &&
              got->frameIsHosts == want->frameIsHosts && got->hostIsView == want->hostIsView,
          "ESP at %u: after call %d (%s) the fields differ", (unsigned)residue, call, name);
    return failures == failuresBefore;
}

/* The aligned session did what the calls are for, so that sameness means
 * something. */
static void CheckAlignedSession(void) {
    for (int call = 1; call < SessionCalls - 1; ++call) {
        const int changed =
            memcmp(aligned[call].frame, aligned[call - 1].frame, sizeof aligned[call].frame) != 0;
        CHECK(changed == session[call].changesFrame, "aligned: call %d (%s) %s the frame", call,
              operationNames[session[call].operation], changed ? "changed" : "did not change");
    }
    const Outcome* attached = &aligned[2];
    CHECK(attached->colours[255].rgbGreen == 255 && attached->colours[255].rgbRed == 0,
          "aligned: Attach did not write the green ramp");
    CHECK(attached->ready == 1 && attached->frameIsHosts && attached->hostIsView,
          "aligned: Attach did not take the frame");
}

static uint32_t Invoke(OstrelScene* scene, Operation operation, OstrelGetClass getClass,
                       uint32_t residue) {
    const OstrelSceneTable* table = scene ? scene->table : NULL;
    uint32_t arguments[2] = {0, 0};
    StackCallFunction function = NULL;
    int count = 0;
    switch (operation) {
        case OpGetClass:
            function = (StackCallFunction)getClass;
            break;
        case OpSetHost:
            function = (StackCallFunction)table->SetHost;
            arguments[0] = (uint32_t)(uintptr_t)&view;
            count = 1;
            break;
        case OpAttach:
            function = (StackCallFunction)table->Attach;
            arguments[0] = (uint32_t)(uintptr_t)frame;
            count = 1;
            break;
        case OpStep:
            function = (StackCallFunction)table->Step;
            break;
        case OpPan:
            function = (StackCallFunction)table->Pan;
            arguments[0] = 5;
            arguments[1] = (uint32_t)-9;
            count = 2;
            break;
        case OpPanPoll:
            function = (StackCallFunction)table->PanPoll;
            break;
        case OpSpare:
            function = (StackCallFunction)table->Spare;
            break;
        case OpDestroy:
            function = (StackCallFunction)table->Destroy;
            arguments[0] = OSTREL_DESTROY_FREE;
            count = 1;
            break;
    }
    return CallWithStackAt(function, scene, arguments, count, residue);
}

static void RunSession(const char* path, uint32_t residue) {
    /* Out before the calls, so that a crash shows where it happened. */
    printf("session with ESP at %u modulo 32\n", (unsigned)residue);
    fflush(stdout);
    HMODULE module = LoadLibraryA(path);
    OstrelGetClass getClass =
        module ? (OstrelGetClass)(void (*)(void))GetProcAddress(module, "GetClass") : NULL;
    CHECK(getClass != NULL, "cannot load GetClass from %s (error %lu)", path, GetLastError());
    if (!getClass) return;
    memset(frame, 0x5A, sizeof frame);
    memset(&bitmap, 0xA5, sizeof bitmap);

    OstrelScene* scene = NULL;
    int same = 1; /* compared up to the first difference, which the later ones follow from */
    for (int call = 0; call < SessionCalls; ++call) {
        const Call* c = &session[call];
        for (int k = 0; k < 2; ++k)
            if (c->keys[k]) {
                PressKey(c->keys[k]);
                CHECK(KeyHeld(c->keys[k]), "SendInput does not hold key %u down", c->keys[k]);
            }
        const uint32_t result = Invoke(scene, c->operation, getClass, residue);
        for (int k = 0; k < 2; ++k)
            if (c->keys[k]) ReleaseKey(c->keys[k]);

        if (c->operation == OpGetClass) {
            scene = (OstrelScene*)(uintptr_t)result;
            CHECK(scene != NULL, "ESP at %u: GetClass made no scene", (unsigned)residue);
            if (!scene) break;
        }
        if (c->operation == OpDestroy) {
            CHECK(result == (uint32_t)(uintptr_t)scene,
                  "ESP at %u: the destructor did not return the object", (unsigned)residue);
            break;
        }
        Outcome* into = residue == 0 ? &aligned[call] : &outcome;
        Record(into, scene);
        if (residue != 0 && same) same = Compare(into, &aligned[call], call, residue);
    }
    FreeLibrary(module);
    CHECK(GetModuleHandleA(path) == NULL,
          "the module stayed loaded: the next session would not "
          "start afresh");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: %s MODULE\n", argv[0]);
        return 100;
    }
    CheckProbe();
    view.window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    view.bitmapInfo = (BITMAPINFO*)&bitmap;
    CHECK(view.window != NULL, "cannot make a window for WM_PAINT");
    for (size_t r = 0; r < sizeof residues / sizeof residues[0]; ++r) {
        RunSession(argv[1], residues[r]);
        if (residues[r] == 0) CheckAlignedSession();
    }
    if (failures == 0)
        printf(
            "%d calls gave the same frames, colours and fields with ESP at 4, 8, ..., 28 "
            "modulo 32 as at 0\n",
            SessionCalls);
    else
        printf("%d failed checks\n", failures);
    return failures;
}
