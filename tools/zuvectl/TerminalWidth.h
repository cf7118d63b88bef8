#pragma once

namespace zd::ctl {

// The width of the terminal standard output goes to, in columns; 80 when it does not say.
int terminalColumns();

} // namespace zd::ctl
