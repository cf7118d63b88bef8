#pragma once

#include <QList>
#include <QString>

namespace zd {

// The eight sections of the window, in navigation order.
enum class ZuveSection { Live, Console, Transfer, Updates, Modules, Account, Usage, Security };

const QList<ZuveSection>& allSections();
// The label shown in the navigation row; also the section's identity.
QString sectionLabel(ZuveSection section);
// The symbol name of the section's icon.
QString sectionIcon(ZuveSection section);

} // namespace zd
