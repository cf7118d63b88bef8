#include "TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zd::ctl {

int terminalColumns()
{
    // Asked again at every redraw, so a resized window is followed.
    winsize size = {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace zd::ctl
