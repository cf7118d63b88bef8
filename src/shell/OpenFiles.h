#pragma once

#include <QStringList>

namespace zd {

class BluetoothManager;
class ShellState;

// Files named on the command line, or handed over by a later start, are queued as a drop on the
// Transfer section queues them (a file that cannot be read gets the same failure), and the window
// goes to Transfer, where they show.
void queueFilesForUpload(ShellState& shell, BluetoothManager& bt, const QStringList& absolutePaths);

} // namespace zd
