// Watching for the end of the program from outside (the desktop session,
// SIGTERM, SIGHUP) while a message queue exists.
#pragma once

namespace pm {

void StartWatchingForSessionEnd();
void StopWatchingForSessionEnd();

// True from the moment the program was told to end from outside and its
// clients kept their data, until the message queue is gone: nothing may wait
// for the user then.
bool SessionEnding();

}  // namespace pm
