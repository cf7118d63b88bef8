#include "CentralFactory.h"

#include "puck/SimCentral.h"
#include "puck/SimWorld.h"

namespace zd {

// Until the BlueZ central exists, the window runs against a simulated neighbourhood of pucks.
std::unique_ptr<Central> makeApplicationCentral(Clock& clock)
{
    static sim::SimWorld* world = [&clock] {
        auto* w = new sim::SimWorld(clock);
        w->addPuck(QStringLiteral("Zuve Puck Pearl"), -52);
        w->addPuck(QStringLiteral("Zuve Puck Onyx"), -61);
        w->addPuck(QStringLiteral("Zuve Puck Studio"), -70);
        return w;
    }();
    return world->makeCentral();
}

} // namespace zd
