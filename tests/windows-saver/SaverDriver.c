/* Plays the part of Windows' Display settings for the screen saver under
 * Wine: makes the preview window, runs the saver's settings dialog as a
 * person would fill it in, answers its message boxes.
 *
 *   saver_driver preview SAVER X Y WIDTH HEIGHT GO_FILE
 *       makes a window without a frame at X, Y of WIDTH x HEIGHT, starts
 *       SAVER /p HWND in it, requires the saver's child window there,
 *       filling it, waits until GO_FILE exists (the pictures have been
 *       taken), destroys the window and requires the saver to end with
 *       status 0 within ten seconds.
 *       Wine shows nothing that a process draws into a child of another
 *       process's window (its pixels go nowhere), so while the pictures
 *       are taken the child is lifted out to the same place on the
 *       screen, where the saver's own process shows it, and put back
 *       before the window is destroyed.
 *   saver_driver settings SAVER ARGUMENT SECONDS DRIFT stored|refused
 *       starts SAVER ARGUMENT, finds its settings dialog, types SECONDS
 *       into the re-seed field, chooses the DRIFT'th direction of the
 *       list (0: none) and presses OK; the dialog must then close
 *       (stored), or show a message box and stay (refused), and is then
 *       cancelled; either way the saver must end with status 0
 *   saver_driver refused SAVER
 *       starts SAVER /p HWND with windows no preview may draw in (one
 *       destroyed before, the desktop window, a message-only window of
 *       this program's), each of which the saver must refuse by ending
 *       with status 1 within ten seconds
 *   saver_driver client CLASS
 *       waits for a visible top-level window of class CLASS (of any
 *       program) and prints where its client area is on the screen:
 *       X Y WIDTH HEIGHT
 *   saver_driver notice PROGRAM ARGUMENT STATUS TEXT
 *       starts PROGRAM ARGUMENT (with no standard handles, as Explorer
 *       starts a program), which must show a message box holding TEXT
 *       (and no settings dialog); presses OK; the program must end with
 *       status STATUS
 *
 * The saver's windows are found by their titles. Exit status 0 when all
 * went as required, 1 otherwise, with a message. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { ReseedField = 1001, DriftList = 1002, Patience = 10000 /* ms */ };

static const char DialogTitle[] = "Ostrel screen saver settings";
static const char NoticeTitle[] = "Ostrel";

static int Fail(const char* what) {
    printf("saver_driver: %s\n", what);
    fflush(stdout);
    return 1;
}

static int StartSaver(const char* saver, const char* argument, PROCESS_INFORMATION* process) {
    char line[MAX_PATH * 2];
    snprintf(line, sizeof line, "\"%s\" %s", saver, argument);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; /* none: as Explorer starts it */
    return CreateProcessA(saver, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, process);
}

/* The saver's exit status once it has ended, or -1 when it has not ended
 * within the time allowed. */
static long AwaitEnd(PROCESS_INFORMATION* process) {
    DWORD status = 0;
    if (WaitForSingleObject(process->hProcess, Patience) != WAIT_OBJECT_0) return -1;
    GetExitCodeProcess(process->hProcess, &status);
    CloseHandle(process->hProcess);
    CloseHandle(process->hThread);
    return (long)status;
}

/* The saver's top-level dialog window of that title, waited for. */
static HWND AwaitDialog(const char* title) {
    for (int waited = 0; waited < Patience; waited += 50) {
        HWND window = FindWindowA("#32770", title);
        if (window && IsWindowVisible(window)) return window;
        Sleep(50);
    }
    return NULL;
}

static void Pump(void) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

static LRESULT CALLBACK PreviewProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ERASEBKGND) return 1; /* the saver's child covers it all */
    return DefWindowProcA(window, message, w, l);
}

static int Preview(char** argv) {
    const char* saver = argv[2];
    const int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
    const char* go = argv[7];
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = PreviewProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "OstrelPreviewTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "OstrelPreviewTest", "Ostrel preview test",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                                  NULL, NULL, windowClass.hInstance, NULL);
    if (!window) return Fail("cannot make the preview window");
    char argument[32];
    snprintf(argument, sizeof argument, "/p %lu", (unsigned long)(UINT_PTR)window);
    PROCESS_INFORMATION process;
    if (!StartSaver(saver, argument, &process)) return Fail("cannot start the saver");
    HWND child = NULL;
    for (int waited = 0; !child; waited += 20) {
        if (waited > Patience) return Fail("the saver made no child window in the preview");
        Pump();
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0)
            return Fail("the saver ended while its preview window was there");
        child = FindWindowExA(window, NULL, "OstrelScreenSaver", NULL);
    }
    RECT area;
    GetWindowRect(child, &area);
    if (area.left != x || area.top != y || area.right - area.left != width ||
        area.bottom - area.top != height)
        return Fail("the saver's child does not fill the preview window");
    SetParent(child, NULL);
    SetWindowPos(child, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    while (GetFileAttributesA(go) == INVALID_FILE_ATTRIBUTES) {
        Pump();
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0)
            return Fail("the saver ended while its preview window was there");
    }
    SetParent(child, window);
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    if (GetParent(child) != window) return Fail("cannot put the saver's child back");
    DestroyWindow(window);
    const long status = AwaitEnd(&process);
    if (status == -1) return Fail("the saver did not end when its preview window went");
    if (status != 0) return Fail("the saver ended with a status other than 0");
    printf("saver_driver: the preview ended with its window\n");
    return 0;
}

/* A window of this program's that is gone again. */
static HWND DestroyedWindow(void) {
    HWND window = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    DestroyWindow(window);
    return window;
}

static HWND DesktopWindow(void) { return GetDesktopWindow(); }

static HWND MessageOnlyWindow(void) {
    return CreateWindowExA(0, "STATIC", "message-only", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL,
                           GetModuleHandleA(NULL), NULL);
}

static int Refused(char** argv) {
    static const struct {
        const char* name;
        HWND (*window)(void);
    } cases[] = {{"a destroyed window", DestroyedWindow},
                 {"the desktop window", DesktopWindow},
                 {"a message-only window", MessageOnlyWindow}};
    int failures = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        HWND window = cases[i].window();
        char argument[32];
        snprintf(argument, sizeof argument, "/p %lu", (unsigned long)(UINT_PTR)window);
        PROCESS_INFORMATION process;
        if (!StartSaver(argv[2], argument, &process)) return Fail("cannot start the saver");
        const long status = AwaitEnd(&process);
        printf("saver_driver: /p with %s: ", cases[i].name);
        if (status == -1) {
            printf("still running after ten seconds\n");
            TerminateProcess(process.hProcess, 9);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
            ++failures;
        } else if (status != 1) {
            printf("status %ld, not 1\n", status);
            ++failures;
        } else {
            printf("refused\n");
        }
    }
    fflush(stdout);
    return failures == 0 ? 0 : 1;
}

static int Client(char** argv) {
    for (int waited = 0; waited < Patience; waited += 50) {
        HWND window = FindWindowA(argv[2], NULL);
        RECT client;
        POINT corner = {0, 0};
        if (window && IsWindowVisible(window) && GetClientRect(window, &client) &&
            ClientToScreen(window, &corner)) {
            printf("%ld %ld %ld %ld\n", (long)corner.x, (long)corner.y, (long)client.right,
                   (long)client.bottom);
            return 0;
        }
        Sleep(50);
    }
    return Fail("no such window");
}

static int Settings(char** argv) {
    const char* saver = argv[2];
    const char* seconds = argv[4];
    const int drift = atoi(argv[5]);
    PROCESS_INFORMATION process;
    if (!StartSaver(saver, argv[3], &process)) return Fail("cannot start the saver");
    HWND dialog = AwaitDialog(DialogTitle);
    if (!dialog) return Fail("no settings dialog");
    SetDlgItemTextA(dialog, ReseedField, seconds);
    SendDlgItemMessageA(dialog, DriftList, CB_SETCURSEL, (WPARAM)drift, 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, IDOK));
    const int refused = strcmp(argv[6], "refused") == 0;
    if (refused) {
        HWND box = AwaitDialog(NoticeTitle);
        if (!box) return Fail("the dialog took a bad interval without a word");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        Sleep(200);
        if (!IsWindow(dialog)) return Fail("the dialog closed on a bad interval");
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    const long status = AwaitEnd(&process);
    if (status == -1) return Fail("the settings did not close");
    if (status != 0) return Fail("the settings ended with a status other than 0");
    printf("saver_driver: settings %s, %d %s\n", seconds, drift, refused ? "refused" : "stored");
    return 0;
}

static int Notice(char** argv) {
    PROCESS_INFORMATION process;
    if (!StartSaver(argv[2], argv[3], &process)) return Fail("cannot start the program");
    HWND box = AwaitDialog(NoticeTitle);
    if (!box) return Fail("no message box");
    if (FindWindowA("#32770", DialogTitle)) return Fail("the settings opened too");
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text); /* a message box's text */
    printf("saver_driver: the message box says: %s\n", text);
    if (!strstr(text, argv[5])) return Fail("the message box does not say that");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    const long status = AwaitEnd(&process);
    if (status == -1) return Fail("the program did not end after its message");
    if (status != atol(argv[4])) return Fail("the program ended with another status");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 8 && strcmp(argv[1], "preview") == 0) return Preview(argv);
    if (argc == 7 && strcmp(argv[1], "settings") == 0) return Settings(argv);
    if (argc == 6 && strcmp(argv[1], "notice") == 0) return Notice(argv);
    if (argc == 3 && strcmp(argv[1], "refused") == 0) return Refused(argv);
    if (argc == 3 && strcmp(argv[1], "client") == 0) return Client(argv);
    printf(
        "usage: saver_driver preview SAVER X Y WIDTH HEIGHT GO_FILE\n"
        "       saver_driver settings SAVER ARGUMENT SECONDS DRIFT stored|refused\n"
        "       saver_driver notice PROGRAM ARGUMENT STATUS TEXT\n"
        "       saver_driver refused SAVER\n"
        "       saver_driver client CLASS\n");
    return 2;
}
