// The program's filters of every event of the application. Qt asks the filter
// installed last first, so the order in which the first window, dialog or busy
// spell of a run happened to install them would decide who sees a key first.
// They are kept in one fixed order instead: the input gate, then the keys of
// dialogs, then the accelerators of frames.
#pragma once

class QObject;

namespace pm {

enum class AppFilterRank { InputGate, DialogKeys, Accelerators };

// Installs the filter once for its rank (later calls for the same rank are
// ignored) and puts every installed filter back in rank order.
void InstallAppFilter(AppFilterRank rank, QObject* filter);
bool HasAppFilter(AppFilterRank rank);

}  // namespace pm
