// The report of a run to the editor that started it. The editor names a
// channel (a named pipe in a folder only this user can enter) in the
// variable QUILLET_RUN_REPORT; the command processor takes the variable out
// of its environment at once, so that nothing it runs later, and nothing the
// procedure starts, can see it, and only the procedure of the session's own
// command reports. The report is the procedure's real path on a line of its
// own, then, when it ended with a REXX error, the lines in which Regina
// reported that error.
#pragma once

#include <string>
#include <vector>

namespace cmd {

void TakeRunReportChannel();
void ForgetRunReportChannel();
bool HasRunReportChannel();

// Keeps a line of Regina's error and trace output, to find the report of the
// error that ended the procedure among them.
void NoteTraceLine(const std::string& line);

// Hands the end of the procedure at path to the editor; withError: the
// error lines noted go with it. Nothing happens without a channel, or when
// the editor no longer listens.
void SendRunReport(const std::string& path, bool withError);

}  // namespace cmd
