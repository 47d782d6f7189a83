// Watching for the end of the program from outside (the desktop session,
// SIGTERM, SIGHUP) while a message queue exists.
#pragma once

namespace pm {

void StartWatchingForSessionEnd();
void StopWatchingForSessionEnd();

}  // namespace pm
