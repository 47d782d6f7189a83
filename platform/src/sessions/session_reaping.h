// Reaping a session's processes while the message loop runs, as they end.
#pragma once

#include <sys/types.h>

namespace pm {

// Watches the session led by leader from Qt's event dispatcher and waits for
// each of its processes as it ends, whether or not anyone waits for the
// session.
void ReapSessionAsItEnds(pid_t leader);

} // namespace pm
