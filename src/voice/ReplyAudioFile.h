#pragma once

#include <QString>

#include <optional>

namespace zd {

// Where the puck's spoken answer is written before it is played: "zuve_reply.mp3" in a folder
// only this user can enter (mode 0700), under $XDG_RUNTIME_DIR or else the user's cache folder;
// never the shared /tmp, where another user could read the answer or plant a file in its place.
// `runtimeDir` and `cacheDir` are where those are on this machine; empty when unknown.
std::optional<QString> privateReplyAudioPath(const QString& runtimeDir, const QString& cacheDir);

// The same, for this user's session.
std::optional<QString> replyAudioPath();

} // namespace zd
