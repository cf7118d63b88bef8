#pragma once

#include <QByteArray>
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

// Writes `data` as the reply file at `path`, readable and writable by its owner only (0600), made
// so from its creation: no moment exists in which another user could open it. Written whole
// under another name and renamed into place, so that the player never reads half an answer.
bool writeReplyAudio(const QString& path, const QByteArray& data);

} // namespace zd
