#pragma once

#include <QString>

class SnapSession;

namespace zd {
class ContentView;
}

// The information panels in a scripted state, for zd-snap-scene: "panel-updates-answered" (a puck
// connected, CHECK pressed, release notes open, an install asked for) and "panel-account-edited"
// (a name typed in). False when `scene` is not one of them.
bool showPanelScene(const QString& scene, zd::ContentView& window, SnapSession& session);
