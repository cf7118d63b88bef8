/*
 * Chooses a sound settings program from a fixed preference list, with Plasma's moved first when
 * XDG_CURRENT_DESKTOP names KDE. The first program that findProgram locates wins, and
 * openSoundSettings starts it detached from this process.
 */
#include "SoundSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace zd {

std::optional<SettingsCommand> soundSettingsCommand(const QString& currentDesktop,
                                                    const std::function<QString(const QString&)>& findProgram)
{
    const SettingsCommand gnome{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}};
    const SettingsCommand plasma{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}};
    const SettingsCommand mixer{QStringLiteral("pavucontrol"), {}};
    // XDG_CURRENT_DESKTOP is a colon-separated list: "ubuntu:GNOME" keeps GNOME first, while "KDE"
    // or "kde" puts Plasma first.
    const bool onPlasma = currentDesktop.split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    const QList<SettingsCommand> candidates = onPlasma ? QList{plasma, gnome, mixer} : QList{gnome, plasma, mixer};
    for (const SettingsCommand& candidate : candidates) {
        const QString path = findProgram(candidate.program);
        if (!path.isEmpty())
            return SettingsCommand{path, candidate.arguments};
    }
    return std::nullopt;
}

bool openSoundSettings()
{
    const auto command = soundSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    });
    return command && QProcess::startDetached(command->program, command->arguments);
}

} // namespace zd
