/*
 * Starts programs for the tests, waits for them with a time limit and reads back what they leave
 * on disk. RunToEnd joins the parts: a TemporaryFolder takes the output files, a ChildProcess
 * writes them, and ReadWholeFile collects them once the child is gone. A ChildProcess holds a
 * positive pid only while there is a child to signal or reap, and its other methods rely on that.
 */
#include "Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kalto::test {

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& outputFile,
                           const std::string& errorFile, int extraFd, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added, so relative output names are resolved in the
    // test's own folder, before the child changes to `folder`.
    if (!outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // posix_spawnp returns its error instead of setting errno, and leaves the pid unspecified on
    // failure, hence the reset that makes Started() false.
    if (posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Wait also gives -1 for a child that SIGTERM killed, but by then it is reaped and pid_ is -1.
    // Only a child still running after five seconds gets SIGKILL.
    if (Wait(5) == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int ChildProcess::Wait(double seconds) {
    const int status = WaitForStatus(seconds);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

int ChildProcess::WaitForStatus(double seconds) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        int status = 0;
        // The child is polled before the clock is looked at, so even a wait of 0 seconds notices
        // one that has ended.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the pid may be given to another process, so it must not be signalled
            // again.
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(HangSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Outcome RunToEnd(const std::vector<std::string>& command) {
    TemporaryFolder folder;
    // The block ends the child before its files are read, so a program stopped at the time limit
    // can write no more.
    int status = -1;
    {
        ChildProcess child(command, folder / "out", folder / "err");
        status = child.Wait(HangSeconds);
    }
    std::string errors = ReadWholeFile(folder / "err");
    if (status == -1)
        errors += "\n" + command[0] + " was still running after " +
                  std::to_string(static_cast<int>(HangSeconds)) + " s, and was ended";
    return {status, ReadWholeFile(folder / "out"), errors};
}

TemporaryFolder::TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalto-test-XXXXXX";
    // mkdtemp fills in the X's in place. On failure path_ stays empty, and the destructor then
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links are tested first because is_directory and is_regular_file follow them.
        if (entry.is_symlink(ignored) ||
            !(entry.is_directory(ignored) || entry.is_regular_file(ignored)))
            contents[name] = "<other>";
        else
            contents[name] = entry.is_directory(ignored) ? "<folder>" : ReadWholeFile(entry.path());
    }
    return contents;
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened reads as "", just like an empty one.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace kalto::test
