/*
 * Runs a body in a forked child and carries its text back through a pipe, which the parent reads
 * to the end before it collects the child's status. A child that must not be root changes its user
 * before the body runs, and ends with a code of its own if it cannot. CanRunUnprivileged sends a
 * trivial body down the same path, so a test can ask beforehand.
 */
#include "support/child_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace testing_support {

namespace {

// The exit code of a child that could not leave root behind; its output says why.
constexpr int kCannotDrop = 86;

// One write may take only part of the text, so it goes on from where the last stopped. An error
// other than an interruption ends it quietly, and the parent gets a shorter text.
void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

bool Drop(std::string& why) {
    if (geteuid() != 0) return true;
    const User user = UnprivilegedUser();
    // The user goes last: once the uid is no longer root's, the process may not change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) {
        why = std::string("cannot switch a child to uid/gid 65534: ") + std::strerror(errno);
        return false;
    }
    // Tries to go back, since a saved root uid would not show in geteuid alone.
    if (geteuid() == 0 || setuid(0) == 0) {
        why = "a child switched to uid 65534 could become root again";
        return false;
    }
    return true;
}

}  // namespace

std::string ChildOutcome::Describe() const {
    if (!exited) return "the child was ended by signal " + std::to_string(code) + ": " + output;
    return "the child exited with " + std::to_string(code) + ": " + output;
}

User UnprivilegedUser() {
    if (geteuid() == 0) return {65534, 65534};
    return {getuid(), getgid()};
}

bool CanRunUnprivileged(std::string& why) {
    ChildOutcome out = RunInChild([] { return std::string("dropped"); }, As::Unprivileged);
    if (out.exited && out.code == 0 && out.output == "dropped") return true;
    // For this exit code the output is already the reason; any other outcome needs its code or
    // signal described.
    why = out.exited && out.code == kCannotDrop ? out.output : out.Describe();
    return false;
}

// If pipe or fork fails, no child has run: exited stays false, code stays 0 and output holds the
// error.
ChildOutcome RunInChild(const std::function<std::string()>& body, As as, unsigned seconds) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        outcome.output = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    pid_t pid = fork();
    if (pid < 0) {
        outcome.output = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        close(fds[0]);
        // A handler or an ignored signal would be inherited through fork and defeat the time
        // limit; the default action ends the child.
        signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        std::string why;
        if (as == As::Unprivileged && !Drop(why)) {
            WriteAll(fds[1], why);
            // _exit skips the exit handlers and the stdio buffers inherited from the parent, which
            // would otherwise run or be flushed twice.
            _exit(kCannotDrop);
        }
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        WriteAll(fds[1], result);
        _exit(0);
    }
    // While the parent held its own write end open, the read below would never see the end of the
    // pipe.
    close(fds[1]);
    char buf[4096];
    // Read before waiting: a child with more text than the pipe holds blocks until someone reads
    // it.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.output.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

std::string Try(const std::function<void()>& operation) {
    try {
        operation();
        return "ok";
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace testing_support
