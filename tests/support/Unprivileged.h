#pragma once

#include <functional>

// Runs 'work' in a forked child of the test process and returns what it
// returned (or -1 when the child did not end normally). When the tests run as
// root the child first becomes the unprivileged user "nobody", so that
// permissions bind there as they do for a user (root writes into any folder).
// The child shares the parent's memory as it was at the fork; it ends with
// _exit, running no destructor, and must not use the test framework's checks.
int inUnprivilegedChild(const std::function<int()> &work);
