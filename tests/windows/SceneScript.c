/*
 * Reads a script line by line and plays it on a scene through the driver's callbacks, writing a
 * numbered frame hash after each operation call. Key names become a bit mask for holdKeys, while
 * other commands select a callback and a repeat count. The first unreadable line ends the run.
 */
#include "SceneScript.h"

#include <ostrel/HostServices.h>
#include <stdlib.h>
#include <string.h>

#define FRAME_SIZE (320 * 200)

/* Entry k belongs to bit 1 << k and to keyNames[k], so the three orders must change together. */
const int ScriptKeyCodes[5] = {KALTO_VK_RETURN, KALTO_VK_UP, KALTO_VK_DOWN, KALTO_VK_LEFT,
                               KALTO_VK_RIGHT};

static const char* const keyNames[5] = {"return", "up", "down", "left", "right"};

/* 64-bit FNV-1a. */
static uint64_t FrameHash(const uint8_t* frame) {
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < FRAME_SIZE; ++i) hash = (hash ^ frame[i]) * 1099511628211ull;
    return hash;
}

/* Cuts up words in place. "up right" gives 2 | 16 = 18; an empty list succeeds with 0, which
   releases everything. */
static int ParseKeys(char* words, unsigned* keys) {
    *keys = 0;
    for (char* word = strtok(words, " \t\r\n"); word; word = strtok(NULL, " \t\r\n")) {
        int found = 0;
        for (int k = 0; k < 5; ++k)
            if (strcmp(word, keyNames[k]) == 0) {
                *keys |= 1u << k;
                found = 1;
            }
        if (!found) return 0;
    }
    return 1;
}

int RunSceneScript(FILE* script, const SceneDriver* driver, FILE* hashes) {
    char line[256];
    int lineNumber = 0;
    long calls = 0;
    int failedLine = 0;
    while (!failedLine && fgets(line, sizeof line, script)) {
        ++lineNumber;
        char* comment = strchr(line, '#');
        if (comment) *comment = '\0';
        char command[16];
        int consumed = 0;
        /* Blank and comment-only lines yield no command and are skipped, though still counted; %n
           does not add to the result. */
        if (sscanf(line, " %15s %n", command, &consumed) != 1) continue;
        char* rest = line + consumed;

        if (strcmp(command, "hold") == 0) {
            unsigned keys;
            if (ParseKeys(rest, &keys))
                driver->holdKeys(driver->context, keys);
            else
                failedLine = lineNumber;
            continue;
        }
        void (*operation)(void*) = NULL;
        long count = 1;
        if (strcmp(command, "attach") == 0) operation = driver->attach;
        if (strcmp(command, "step") == 0) operation = driver->step;
        if (strcmp(command, "pan") == 0) operation = driver->pan;
        if (strcmp(command, "panpoll") == 0) operation = driver->panPoll;
        /* Only attach goes without a count; a missing number or one below 1 rejects the line, as
           an unknown command does. */
        if (strcmp(command, "attach") != 0) {
            char* end;
            count = strtol(rest, &end, 10);
            if (end == rest || count < 1) operation = NULL;
        }
        if (!operation) {
            failedLine = lineNumber;
            continue;
        }
        for (long i = 0; i < count; ++i) {
            operation(driver->context);
            fprintf(hashes, "%ld %s %016llx\n", ++calls, command,
                    (unsigned long long)FrameHash(driver->frame));
        }
    }
    /* Reached after a rejected line too, so no key stays held. */
    driver->holdKeys(driver->context, 0);
    return failedLine;
}
