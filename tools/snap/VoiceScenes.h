#pragma once

#include <QImage>
#include <QString>

#include <optional>

class SnapSession;

// The voice screens in a scripted permission or turn state: "gate-ask", "gate-waiting",
// "gate-denied", and "voice-pills" (the listening pill idle, listening loud and quiet, and
// speaking, with the lock and sever buttons), and the window's top row with the microphone
// missing, switched off, or a caption under the pill: "voice-row-nomic", "voice-row-off",
// "voice-row-heard", "voice-row-asked". None when `scene` is not one of them.
std::optional<QImage> voiceScene(const QString& scene, SnapSession& session);
