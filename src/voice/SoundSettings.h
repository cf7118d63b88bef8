#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zd {

// The desktop's sound settings, where a Linux user turns a microphone on: GNOME's, KDE Plasma's
// or PulseAudio's volume control, whichever is installed (the running desktop's own first).
struct SettingsCommand {
    QString program;
    QStringList arguments;
    friend bool operator==(const SettingsCommand&, const SettingsCommand&) = default;
};

// `findProgram` gives a program's full path, or an empty string when it is not installed.
std::optional<SettingsCommand> soundSettingsCommand(const QString& currentDesktop,
                                                    const std::function<QString(const QString&)>& findProgram);

// Starts the sound settings; does nothing when none is installed. True when one was started.
bool openSoundSettings();

} // namespace zd
