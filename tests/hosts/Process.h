// Starting the host programs and their helpers from a test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kalto::test {

// A child process, ended (SIGTERM, then SIGKILL) when this goes away
// unless it has been waited for: a failing test leaves nothing running.
class ChildProcess {
public:
    // Starts `command` (looked up in PATH) with standard output and error
    // written to the given files ("" keeps the test's own). `extraFd`, if
    // not -1, is handed to the child as descriptor 3. It runs in
    // `folder`, or in the test's own when that is "".
    ChildProcess(const std::vector<std::string>& command, const std::string& outputFile,
                 const std::string& errorFile, int extraFd = -1, const std::string& folder = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit status, or -1 when it did not exit normally within
    // `seconds` (it is then ended).
    int Wait(double seconds);

    // Sends `signal`; false when the process has been waited for.
    bool Signal(int signal);
    // The status as waitpid gives it (WIFSIGNALED and so on), or -1 when
    // it did not end within `seconds` (it is then still running).
    int WaitForStatus(double seconds);

private:
    pid_t pid_ = -1;
};

// How long a test waits for a program, or for what a program shows,
// before it takes it for hung: long enough for the busiest machine, so
// that only a real hang reaches it.
constexpr double HangSeconds = 300;

// Polls `done` until it holds, for at most HangSeconds; whether it held.
bool WaitUntil(const std::function<bool()>& done);

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// Runs `command` to its end and collects what it wrote. A program still
// running after HangSeconds is ended, with status -1 and the errors saying
// so.
Outcome RunToEnd(const std::vector<std::string>& command);

// Every file and folder under `folder` by its relative path, with a file's
// bytes as its value ("<folder>" for a folder, "<other>" for anything else).
std::map<std::string, std::string> FolderContents(const std::string& folder);

// A fresh folder under the system's temporary folder, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace kalto::test
