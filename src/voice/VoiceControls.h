#pragma once

#include <QWidget>

#include <functional>

namespace zd {

class VoiceManager;

// PLACEHOLDERS until the permission gate and the voice controls are built; the constructors are
// the ones the window uses.

// Covers the window until the permissions are granted.
class PermissionGate : public QWidget {
    Q_OBJECT
public:
    explicit PermissionGate(VoiceManager& voice, QWidget* parent = nullptr);
};

// Shows whether the voice manager listens.
class ListeningPill : public QWidget {
    Q_OBJECT
public:
    explicit ListeningPill(VoiceManager& voice, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

QWidget* makeLockButton(std::function<void()> action, QWidget* parent = nullptr);
QWidget* makeSeverButton(std::function<void()> action, QWidget* parent = nullptr);

} // namespace zd
