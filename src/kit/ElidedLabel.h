#pragma once

#include "TextLabel.h"

namespace zd {

// A one-line plain-text label that shortens its text to the width it is given, with "…" where
// `mode` says (the middle keeps both ends of a file name or an event line visible). Its
// accessible name is always the whole text.
class ElidedLabel : public TextLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_fullText;
};

} // namespace zd
