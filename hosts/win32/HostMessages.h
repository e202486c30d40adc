/* Where the Win32 host's words go. It is a Windows (GUI) program, so it
 * has no console of its own: its text goes to standard output or error
 * when those lead somewhere (a file, a pipe), else to the console of the
 * program that started it (a command prompt), else into a message box. */
#ifndef OSTREL_WIN32_HOST_MESSAGES_H
#define OSTREL_WIN32_HOST_MESSAGES_H

/* Says the printf-formatted text, with a line break after it: a problem
 * goes to standard error (or a box with the error icon), anything else to
 * standard output. */
void Say(int problem, const char* format, ...) __attribute__((format(printf, 2, 3)));

#endif
