/*
 * Builds the Account page: a glass profile card with the avatar beside three editable fields, then
 * a glass card listing the signing keys. A table of getter and setter member pointers binds each
 * field to AccountDetails. Each field starts with its getter's value, and each user edit goes
 * straight to its setter. When the details report a new display name, the avatar's initials are
 * recomputed and its cached picture is redrawn.
 */
#include "Account.h"

#include "AccountDetails.h"
#include "PanelText.h"
#include "SymbolView.h"

#include "kit/ZuveFonts.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveTheme.h"
#include "kit/ZuveTickRing.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zd {

QList<KeyRowData> signingKeys()
{
    // Fixed display strings. The labels and times go through translation; the fingerprints are
    // shown as written.
    return {
        {QCoreApplication::translate("Panels", "Device key"), QStringLiteral("0B 7F 56 9E 2B … 94 B1"), QCoreApplication::translate("Panels", "moments ago")},
        {QCoreApplication::translate("Panels", "Account key"), QStringLiteral("A8 86 6E 73 2B … 35 3A"), QCoreApplication::translate("Panels", "yesterday")},
    };
}

namespace {
// The diameter of the filled inner disc: in the 78-point avatar it sits (78 - 56) / 2 = 11 points
// in from each side.
constexpr double InnerSide = 56;

// A line edit whose own frame is gone but whose focus still shows: a faint underline, amber
// while it has the focus.
class PlainEntry : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        // The underline is drawn after the line edit's own paint, so it lies on top along the
        // widget's bottom row of pixels.
        QPainter painter(this);
        const QColor line = hasFocus() ? ZuveTheme::zuveBlue() : ZuveTheme::panelStroke();
        painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
};
} // namespace

Avatar::Avatar(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Side, Side);
}

void Avatar::setInitials(const QString& initials)
{
    // The same initials return early, which spares a repaint and leaves the accessible name as it
    // is.
    if (initials == m_initials)
        return;
    m_initials = initials;
    // The letters alone read as a stray word; an empty avatar still says what it is.
    setAccessibleName(initials.isEmpty() ? QCoreApplication::translate("Panels", "No initials") : QCoreApplication::translate("Panels", "Initials %1").arg(initials));
    // The cache holds the old letters until it is invalidated.
    m_cache.invalidate();
    update();
}

void Avatar::paintEvent(QPaintEvent* event)
{
    // The face is drawn in layers, later ones on top: outer ring, tick ring, inner disc, then the
    // letters.
    m_cache.paint(this, event, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, Side, Side);
        const QColor& blue = ZuveTheme::zuveBlue();
        painter.setPen(QPen(withOpacity(blue, 0.5), 1.4));
        painter.setBrush(Qt::NoBrush);
        // An inset of 0.7 is half of the 1.4-point pen, which keeps the whole stroke inside the
        // avatar's square.
        painter.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
        drawTickRing(painter, box.size(), withOpacity(blue, 0.45), 60, 5);
        const double inset = (Side - InnerSide) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(blue, 0.18));
        painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        painter.setFont(systemFont(20, QFont::DemiBold));
        painter.setPen(ZuveTheme::textPrimary());
        painter.drawText(box, Qt::AlignCenter, m_initials);
    });
}

Field::Field(const QString& label, QWidget* parent) : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(styledLabel(label, labelAsWritten(10), ZuveTheme::textFaint(), this));
    m_edit = new PlainEntry(this);
    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    m_edit->setFont(systemFont(13, QFont::Medium));
    QPalette palette = m_edit->palette();
    // A transparent base lets the card show through the entry. The selection is a translucent
    // accent and keeps the text colour.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, ZuveTheme::textPrimary());
    palette.setColor(QPalette::Highlight, withOpacity(ZuveTheme::zuveBlue(), 0.45));
    palette.setColor(QPalette::HighlightedText, ZuveTheme::textPrimary());
    m_edit->setPalette(palette);
    // The 4-point bottom margin keeps the text clear of the underline that PlainEntry paints.
    m_edit->setTextMargins(0, 2, 0, 4);
    stack->addWidget(m_edit);
}

KeyRow::KeyRow(const KeyRowData& key, QWidget* parent) : RowCard(0.03, 12, 10, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new SymbolView(QStringLiteral("key.fill"), 16, ZuveTheme::zuveBlue(), this));
    // Stretch factor 1 on this stack pushes the last-used label to the row's right edge.
    auto* stack = new QVBoxLayout;
    stack->setSpacing(3);
    stack->addWidget(styledLabel(key.label, labelAsWritten(11), ZuveTheme::textPrimary(), this));
    stack->addWidget(styledLabel(key.fingerprint, zuveBody(11), ZuveTheme::textFaint(), this));
    row->addLayout(stack, 1);
    row->addWidget(styledLabel(key.lastUsed, {systemFont(11)}, ZuveTheme::textDim(), this));
}

AccountView::AccountView(QWidget* parent)
    : PanelPage(QCoreApplication::translate("Panels", "Account"), QCoreApplication::translate("Panels", "Identity and signing keys associated with this puck pairing."), parent),
      m_details(new AccountDetails(this))
{
    auto* profile = new ZuveGlass(18, content());
    auto* profileRow = new QHBoxLayout(profile);
    profileRow->setContentsMargins(0, 0, 0, 0); // the glass pads its content itself
    profileRow->setSpacing(20);
    m_avatar = new Avatar(profile);
    m_avatar->setInitials(initials(m_details->displayName()));
    profileRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(10);
    struct Binding {
        const char* label;
        // The getter and setter must match these signatures exactly for the table entries below to
        // compile.
        QString (AccountDetails::*read)() const;
        void (AccountDetails::*write)(const QString&);
    };
    for (const Binding& binding : {Binding{QT_TRANSLATE_NOOP("Panels", "Display Name"), &AccountDetails::displayName, &AccountDetails::setDisplayName},
                                   Binding{QT_TRANSLATE_NOOP("Panels", "Email"), &AccountDetails::email, &AccountDetails::setEmail},
                                   Binding{QT_TRANSLATE_NOOP("Panels", "Organization"), &AccountDetails::orgName, &AccountDetails::setOrgName}}) {
        // The label is translated here at run time, from the string the table marked for
        // translation.
        auto* field = new Field(QCoreApplication::translate("Panels", binding.label), profile);
        field->edit()->setText((m_details->*binding.read)());
        // textEdited fires only for the user's edits, so the setText just above does not write
        // back into the details.
        connect(field->edit(), &QLineEdit::textEdited, m_details, binding.write);
        fields->addWidget(field);
    }
    profileRow->addLayout(fields, 1);
    column()->addWidget(profile);
    // This also catches name changes made through the Display Name field, so the avatar follows
    // typing letter by letter.
    connect(m_details, &AccountDetails::displayNameChanged, this,
            [this] { m_avatar->setInitials(initials(m_details->displayName())); });

    auto* keys = new ZuveGlass(18, content());
    auto* keyList = new QVBoxLayout(keys);
    keyList->setContentsMargins(0, 0, 0, 0);
    keyList->setSpacing(8);
    keyList->addWidget(styledLabel(QCoreApplication::translate("Panels", "Signing keys"), zuveLabel(11), ZuveTheme::textDim(), keys));
    // The keys are listed in the order signingKeys() returns them.
    for (const KeyRowData& key : signingKeys())
        keyList->addWidget(new KeyRow(key, keys));
    column()->addWidget(keys);
    // The stretch holds both cards at the top of the column.
    column()->addStretch(1);
}

} // namespace zd
