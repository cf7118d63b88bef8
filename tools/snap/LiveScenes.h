#pragma once

#include <QString>

class SnapSession;

namespace zd {
class ContentView;
}

// The Live section's scenes of zd-snap-scene (names starting "live-"); false for a name it does
// not know.
bool playLiveScene(SnapSession& session, zd::ContentView& window, const QString& scene);
