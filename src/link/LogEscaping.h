#pragma once

#include <QString>

namespace zd {

// Text that came from a puck (advertised names, acknowledgement messages, chat) made safe for the
// one-line-per-event log: control characters would otherwise start forged "[BT] " lines or drive
// the terminal. Line feed, carriage return and tab become \n, \r and \t; every other control
// character below U+0100 (C0, DEL, C1) becomes \xNN (lower-case hexadecimal); the Unicode line and paragraph separators
// and the bidirectional overrides and isolates, which reorder what a reader sees, become \u{XXXX}
// (upper-case hexadecimal). Everything else, a backslash included, is left as it came: the escape
// is for reading, not for decoding back.
QString escapeForLog(const QString& text);

} // namespace zd
