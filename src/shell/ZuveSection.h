#pragma once

#include <QList>
#include <QString>

namespace zd {

// The eight sections of the window, in navigation order.
enum class ZuveSection { Live, Console, Transfer, Updates, Modules, Account, Usage, Security };

const QList<ZuveSection>& allSections();
// The label shown in the navigation row, in the user's language.
QString sectionLabel(ZuveSection section);
// The section's English name, whatever the language: what scripts and settings name it by.
QString sectionName(ZuveSection section);
// The symbol name of the section's icon.
QString sectionIcon(ZuveSection section);

} // namespace zd
