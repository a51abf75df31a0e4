/*
 * Holds the one SharedState instance; a reset keeps only AppPath.
 */
#include "shell/core/SharedState.h"

namespace {
SharedState g_state;
}

SharedState &state()
{
    return g_state;
}

void resetState()
{
    const QString appPath = g_state.AppPath;
    g_state = SharedState{};
    g_state.AppPath = appPath;
}
