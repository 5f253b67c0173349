// The worker role of the daemon's child process.
#pragma once

#include "Supervisor.h"

// Waits for the supervisor's control socket, makes the worker socket and runs the
// device worker on this thread. Returns only when the worker could not announce
// itself; exits with status 1 when its socket cannot be made, and with status 0 once
// a stop was asked for (SIGTERM, SIGINT), after removing its socket.
int runWorkerProcess(SupervisorState& state);
