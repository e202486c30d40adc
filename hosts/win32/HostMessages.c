/*
 * Formats each message into a fixed buffer, then picks its destination afresh and either writes it
 * there in one call or shows it in a message box.
 */
#include "HostMessages.h"

#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

/* Stays open for later calls once opened, since a process can be attached to only one console at a
   time. */
static HANDLE console = INVALID_HANDLE_VALUE;

/* The handle the text goes to, or null for a message box. */
static HANDLE Destination(int problem) {
    HANDLE standard = GetStdHandle(problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (standard != NULL && standard != INVALID_HANDLE_VALUE) return standard;
    if (console == INVALID_HANDLE_VALUE && AttachConsole(ATTACH_PARENT_PROCESS))
        console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    return console != INVALID_HANDLE_VALUE ? console : NULL;
}

void Say(int problem, const char* format, ...) {
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    /* vsnprintf returns the untruncated length: a 3000-character text gives 3000 though 2046 are
       stored, and the cut leaves room for the line break. */
    if (length > (int)sizeof text - 2) length = (int)sizeof text - 2;
    HANDLE destination = Destination(problem);
    if (destination == NULL) {
        text[length] = '\0';
        MessageBoxA(NULL, text, "Ostrel", problem ? MB_ICONERROR : MB_ICONINFORMATION);
        return;
    }
    /* Lines end as Windows' text files end them. */
    text[length++] = '\n';
    /* Twice the size, as a text of nothing but line breaks doubles. */
    char lines[sizeof text * 2];
    DWORD size = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n') lines[size++] = '\r';
        lines[size++] = text[i];
    }
    DWORD written = 0;
    WriteFile(destination, lines, size, &written, NULL);
}
