#include "ZuveSection.h"

namespace zd {

const QList<ZuveSection>& allSections()
{
    static const QList<ZuveSection> sections = {ZuveSection::Live,    ZuveSection::Console, ZuveSection::Transfer,
                                                ZuveSection::Updates, ZuveSection::Modules, ZuveSection::Account,
                                                ZuveSection::Usage,   ZuveSection::Security};
    return sections;
}

QString sectionLabel(ZuveSection section)
{
    switch (section) {
    case ZuveSection::Live: return QStringLiteral("Live");
    case ZuveSection::Console: return QStringLiteral("Console");
    case ZuveSection::Transfer: return QStringLiteral("Transfer");
    case ZuveSection::Updates: return QStringLiteral("Updates");
    case ZuveSection::Modules: return QStringLiteral("AI Modules");
    case ZuveSection::Account: return QStringLiteral("Account");
    case ZuveSection::Usage: return QStringLiteral("Ledger Usage");
    case ZuveSection::Security: return QStringLiteral("Data Security");
    }
    return {};
}

QString sectionIcon(ZuveSection section)
{
    switch (section) {
    case ZuveSection::Live: return QStringLiteral("waveform.path.ecg");
    case ZuveSection::Console: return QStringLiteral("terminal");
    case ZuveSection::Transfer: return QStringLiteral("arrow.up.doc.on.clipboard");
    case ZuveSection::Updates: return QStringLiteral("arrow.down.circle");
    case ZuveSection::Modules: return QStringLiteral("cpu");
    case ZuveSection::Account: return QStringLiteral("person.crop.circle");
    case ZuveSection::Usage: return QStringLiteral("chart.bar.xaxis");
    case ZuveSection::Security: return QStringLiteral("lock.shield");
    }
    return {};
}

} // namespace zd
