/* A scripted run of a scene, interpreted the same way by the native runner
 * (the Linux library) and the Windows runner (the DLL under Wine), so that
 * both builds compute their frame sequences from one script. Each runner
 * supplies a driver: the scene's operations and a way to hold keys.
 *
 * The script, one command a line ('#' starts a comment):
 *   attach          SetHost with the runner's view, then Attach
 *   step N          N calls of Step
 *   pan N           N calls of Pan (with arguments that are ignored)
 *   panpoll N       N calls of PanPoll
 *   hold KEY...     from now on exactly these keys are held (none: all up);
 *                   keys are return, up, down, left, right
 * After every single call one line goes out: the call's number, its name
 * and a hash of the frame. */
#ifndef OSTREL_SCENE_SCRIPT_H
#define OSTREL_SCENE_SCRIPT_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ScriptKeyReturn = 1 << 0,
    ScriptKeyUp = 1 << 1,
    ScriptKeyDown = 1 << 2,
    ScriptKeyLeft = 1 << 3,
    ScriptKeyRight = 1 << 4,
};

/* The Windows virtual-key code of each ScriptKey bit, in bit order. */
extern const int ScriptKeyCodes[5];

typedef struct SceneDriver {
    void* context;
    void (*attach)(void* context);
    void (*step)(void* context);
    void (*pan)(void* context);
    void (*panPoll)(void* context);
    /* Makes exactly `keys` (ScriptKey bits) held. */
    void (*holdKeys)(void* context, unsigned keys);
    const uint8_t* frame;
} SceneDriver;

/* Runs the script; all keys are up again at the end. Returns 0, or the
 * number of the first line it cannot read. */
int RunSceneScript(FILE* script, const SceneDriver* driver, FILE* hashes);

#ifdef __cplusplus
}
#endif

#endif
