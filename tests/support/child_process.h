// Runs a piece of a test in a child process: for a case that could block for ever or kill its
// process, and for a case that needs a user who is not root (the tests often run as root, who
// may write any file). The child's body returns a text that the test compares.
//
//   ChildOutcome out = RunInChild([&] { return Try([&] { Save(path); }); }, As::Unprivileged);
//   EXPECT_EQ(out.output, "Cannot create file ... Permission denied");
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace testing_support {

enum class As { Self, Unprivileged };

struct ChildOutcome {
    bool exited = false;  // false: ended by a signal (the time limit's SIGALRM among them)
    int code = 0;         // the exit code, or the number of the signal that ended it
    std::string output;   // what the body returned
    std::string Describe() const;
};

// The user an unprivileged child runs as: 65534 ("nobody") when the test runs as root,
// otherwise the test's own user, who is not root either.
struct User {
    uid_t uid;
    gid_t gid;
};
User UnprivilegedUser();

// Whether a child can run as a user who is not root; when not, `why` says why.
bool CanRunUnprivileged(std::string& why);

// Forks, runs `body` in the child (as `as`, for at most `seconds`), and returns what it
// returned. An exception that escapes the body is returned as "exception: <what>".
ChildOutcome RunInChild(const std::function<std::string()>& body, As as = As::Self,
                        unsigned seconds = 20);

// "ok" when `operation` returns, or the message of the exception that it throws.
std::string Try(const std::function<void()>& operation);

}  // namespace testing_support
