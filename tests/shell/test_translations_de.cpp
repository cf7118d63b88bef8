// The window in German, with the translation loaded as the program loads it: every section, its
// sidebar row and the start-up screen speak German, and at the smallest and the default window
// size the longer German words still fit where the design does not elide.
#include "LinkFixture.h"

#include "kit/AssembleEffect.h"
#include "kit/ElidedLabel.h"
#include "kit/FrameClock.h"
#include "kit/PeerLabel.h"
#include "kit/ZuveButton.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"
#include "shell/Translations.h"
#include "shell/ZuveSection.h"
#include "startup/RevealSequence.h"
#include "startup/SearchWords.h"
#include "startup/StartupReveal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zd;
using Layer = ShellState::Layer;
Q_DECLARE_METATYPE(zd::ZuveSection)

namespace {
const QList<QSize> WindowSizes{{980, 640}, {1280, 800}};

// Every text a widget under `root` shows or tells assistive technology.
QStringList shownTexts(const QWidget* root)
{
    QStringList texts;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* w : widgets) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            texts << edit->placeholderText();
        texts << w->accessibleName() << w->accessibleDescription() << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// Whether some of `w` lies left or right of what one of its parents shows: a row of controls
// grown wider than its panel, a label pushed past the window's edge. Height is left alone, as the
// sections scroll up and down. Where a tile is is its assemble motion's business (it flies in from
// outside); what the tile holds must fit inside it.
bool cutAtTheSides(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* child = w; child->parentWidget() && !child->isWindow(); child = child->parentWidget()) {
        if (child->findChild<AssembleEffect*>(QString(), Qt::FindDirectChildrenOnly))
            break;
        r.translate(child->pos());
        const QWidget* parent = child->parentWidget();
        if (r.left() < 0 || r.right() >= parent->width())
            return true;
    }
    return false;
}

// Labels and buttons on screen whose words need more room than they were given, or that stick out
// of what holds them. Labels that elide by design (a peer's name, a clamped line) and wrapping ones
// are measured only against their parents.
QStringList clipped(const QWidget* window)
{
    QStringList found;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const auto describe = [w](const QString& text, double needs) {
            return QStringLiteral("%1 \"%2\": needs %3, has %4 at %5")
                .arg(QString::fromLatin1(w->metaObject()->className()), text)
                .arg(needs)
                .arg(w->width())
                .arg(w->mapTo(w->window(), QPoint(0, 0)).x());
        };
        QString text;
        double needs = 0;
        if (const auto* row = qobject_cast<const SidebarRow*>(w)) {
            text = row->text();
            needs = row->labelWidth() > row->labelRect().width() ? row->labelWidth() : 0;
        } else if (const auto* button = qobject_cast<const ZuveButton*>(w)) {
            text = button->text();
            needs = button->sizeHint().width() > button->width() ? button->sizeHint().width() : 0;
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->pixmap().isNull())
                continue;
            text = label->text();
            const bool elides = qobject_cast<const ElidedLabel*>(w) || qobject_cast<const PeerLabel*>(w) || label->wordWrap();
            needs = !elides && label->sizeHint().width() > label->width() ? label->sizeHint().width() : 0;
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        if (needs > 0 || cutAtTheSides(w))
            found << describe(text, std::max<double>(needs, w->width()));
    }
    return found;
}

// The window over an empty room, `seconds` into the start-up screen.
struct Window {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<ContentView> window;

    explicit Window(QSize size)
    {
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        window = std::make_unique<ContentView>(*link.bt, link.clock);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    ~Window()
    {
        window.reset();
        frames.reset();
    }
    void advance(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            link.clock.advance(0.1);
            frames->tick();
            QApplication::processEvents();
        }
    }
    void open(ZuveSection section)
    {
        if (window->layerWidget(Layer::Startup))
            window->shell().startupDone();
        window->shell().setSection(section);
        advance(2);
    }
};
} // namespace

class TranslationsDeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everySectionSpeaksGerman_data();
    void everySectionSpeaksGerman();
    void startupScreenSpeaksGerman_data();
    void startupScreenSpeaksGerman();
    void germanWordsFit_data();
    void germanWordsFit();
};

void TranslationsDeTest::initTestCase()
{
    // As main() does, for a German user whatever this machine's own language.
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    QVERIFY(installTranslations(*qApp, german));
    QCOMPARE(sectionLabel(ZuveSection::Console), QStringLiteral("Konsole"));
    QCOMPARE(sectionName(ZuveSection::Console), QStringLiteral("Console"));
}

void TranslationsDeTest::everySectionSpeaksGerman_data()
{
    QTest::addColumn<ZuveSection>("section");
    QTest::addColumn<QString>("row");  // the sidebar's label
    QTest::addColumn<QString>("text"); // one of the section view's own texts
    QTest::newRow("Live") << ZuveSection::Live << "Live" << "VERSCHLÜSSELTE SICHERUNG";
    QTest::newRow("Console") << ZuveSection::Console << "Konsole" << "Befehl eingeben…";
    QTest::newRow("Transfer") << ZuveSection::Transfer << "Übertragung" << "Puck wählen, Dateien ablegen, senden.";
    QTest::newRow("Updates") << ZuveSection::Updates << "Updates" << "PER BLUETOOTH INSTALLIEREN";
    QTest::newRow("AI Modules") << ZuveSection::Modules << "KI-Module" << "Gesprächskern";
    QTest::newRow("Account") << ZuveSection::Account << "Konto" << "Identität und Signaturschlüssel dieser Puck-Kopplung.";
    QTest::newRow("Ledger Usage") << ZuveSection::Usage << "Verbrauch" << "Nutzung über 7 Tage";
    QTest::newRow("Data Security") << ZuveSection::Security << "Datensicherheit" << "Wo deine Daten liegen und wer an sie herankommt.";
}

void TranslationsDeTest::everySectionSpeaksGerman()
{
    QFETCH(ZuveSection, section);
    QFETCH(QString, row);
    QFETCH(QString, text);
    Window w({1280, 800});
    w.open(section);
    auto* sidebar = w.window->findChild<Sidebar*>();
    QVERIFY(sidebar);
    const SidebarRow* shown = nullptr;
    for (const SidebarRow* r : sidebar->rows())
        if (r->section() == section)
            shown = r;
    QVERIFY(shown);
    QCOMPARE(shown->text(), row);
    QCOMPARE(shown->accessibleName(), row);
    // The section's view, and the controls along the top, which every section shows.
    const QStringList texts = shownTexts(w.window.get());
    QVERIFY2(texts.contains(text), qPrintable(texts.join(QStringLiteral(" | "))));
    QVERIFY(texts.contains(QStringLiteral("SPERREN")));
    QVERIFY(texts.contains(QStringLiteral("TRENNEN")));
    QVERIFY(!texts.contains(QStringLiteral("LOCK")));
}

void TranslationsDeTest::startupScreenSpeaksGerman_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize& size : WindowSizes)
        QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
}

void TranslationsDeTest::startupScreenSpeaksGerman()
{
    QFETCH(QSize, size);
    Window w(size);
    auto* reveal = qobject_cast<StartupReveal*>(w.window->layerWidget(Layer::Startup));
    QVERIFY(reveal);
    QCOMPARE(reveal->accessibleName(), QStringLiteral("Start"));
    // Nothing in range for long enough: the words change and the way on without a puck shows.
    w.advance(RevealSequence::ChoosingAfter + reveal::SearchPatience + 0.5);
    QCOMPARE(reveal->accessibleDescription(), QStringLiteral("noch kein Puck gefunden — suche weiter..."));
    QCOMPARE(reveal->sequence().searchWords().caption, QStringLiteral("NOCH KEIN PUCK GEFUNDEN · SUCHE WEITER…"));
    QAbstractButton* control = reveal->continueControl();
    QVERIFY(control);
    QCOMPARE(control->text(), QStringLiteral("Ohne Puck fortfahren"));
    QCOMPARE(control->accessibleName(), control->text());
    QVERIFY(control->sizeHint().width() <= control->width());
    QVERIFY(reveal->rect().contains(control->geometry()));
}

void TranslationsDeTest::germanWordsFit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<ZuveSection>("section");
    for (const QSize& size : WindowSizes)
        for (const ZuveSection section : allSections())
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(sectionName(section))))
                << size << section;
}

void TranslationsDeTest::germanWordsFit()
{
    QFETCH(QSize, size);
    QFETCH(ZuveSection, section);
    Window w(size);
    w.open(section);
    QCOMPARE(w.window->size(), size);
    const QStringList tight = clipped(w.window.get());
    QVERIFY2(tight.isEmpty(), qPrintable(tight.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TranslationsDeTest)
#include "test_translations_de.moc"
