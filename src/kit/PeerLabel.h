#pragma once

#include "TextLabel.h"

namespace zd {

// One line of plain text around a name a peer controls: our own words (`prefix`, `suffix`) stay
// whole and the peer's part, made one line and isolated, gives way with "…" to the width the
// label is given. It asks for the whole text's width (bounded by its maximum width) and can be
// squeezed to our words and "…". Its accessible name is the whole text on one line.
class PeerLabel : public TextLabel {
    Q_OBJECT
public:
    explicit PeerLabel(QWidget* parent = nullptr);

    void setPeerText(const QString& prefix, const QString& peer, const QString& suffix = {});
    // The whole text, one line, without the isolation marks.
    QString fullText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();
    int fullWidth() const;

    QString m_prefix;
    QString m_peer; // already one line
    QString m_suffix;
};

} // namespace zd
