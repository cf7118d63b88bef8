/*
 * Gives each window section its place in the navigation order, its label in two forms and its
 * icon's symbol name. The English labels live once in sourceLabel, marked with QT_TRANSLATE_NOOP
 * so the translation tools collect them under "Sections"; sectionLabel translates that text when
 * called, and sectionName returns it as is, so the two always start from the same words.
 */
#include "ZuveSection.h"

#include <QCoreApplication>

namespace zd {

const QList<ZuveSection>& allSections()
{
    // Built on the first call and the same list after; its order is the navigation order.
    static const QList<ZuveSection> sections = {ZuveSection::Live,    ZuveSection::Console, ZuveSection::Transfer,
                                                ZuveSection::Updates, ZuveSection::Modules, ZuveSection::Account,
                                                ZuveSection::Usage,   ZuveSection::Security};
    return sections;
}

namespace {
const char* sourceLabel(ZuveSection section)
{
    switch (section) {
    case ZuveSection::Live: return QT_TRANSLATE_NOOP("Sections", "Live");
    case ZuveSection::Console: return QT_TRANSLATE_NOOP("Sections", "Console");
    case ZuveSection::Transfer: return QT_TRANSLATE_NOOP("Sections", "Transfer");
    case ZuveSection::Updates: return QT_TRANSLATE_NOOP("Sections", "Updates");
    case ZuveSection::Modules: return QT_TRANSLATE_NOOP("Sections", "AI Modules");
    case ZuveSection::Account: return QT_TRANSLATE_NOOP("Sections", "Account");
    case ZuveSection::Usage: return QT_TRANSLATE_NOOP("Sections", "Ledger Usage");
    case ZuveSection::Security: return QT_TRANSLATE_NOOP("Sections", "Data Security");
    }
    // Only a value outside the enumeration reaches here; it gets an empty label.
    return "";
}
} // namespace

QString sectionLabel(ZuveSection section)
{
    return QCoreApplication::translate("Sections", sourceLabel(section));
}

QString sectionName(ZuveSection section)
{
    // The same in every language, so a name given in English matches whatever the user's language
    // is.
    return QString::fromUtf8(sourceLabel(section));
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
