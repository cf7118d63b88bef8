#pragma once

#include <QCommandLineParser>
#include <QString>

class SnapSession;

// The start-up screen, the lock screen and the vault on their own, at a chosen moment:
//   --scene startup --pucks N --t T                   (the first phases, T after the start)
//   --scene startup --pucks 0 --bluetooth missing|no-adapter|off|unauthorized --t T
//                                                    (Bluetooth that cannot be used; with "ready",
//                                                     the default, --t 17 is no puck after 10 s)
//   --scene startup --pucks N --phase connecting|voice|confirmed --t TP
//                                                    (card 2 chosen; TP after that phase began)
//   --scene lock --t E, --scene vault --t E           (E after the screen came up)
void addStartupSceneOptions(QCommandLineParser& parser);
bool isStartupScene(const QString& scene);
// Draws the scene into the --out file; the exit status.
int snapStartupScene(SnapSession& session, const QCommandLineParser& parser);
