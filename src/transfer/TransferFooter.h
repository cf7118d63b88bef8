#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class ProgressLine;
struct FooterLook;
class ZuveButton;

// The bottom row: the overall progress and its percentage while sending, "CLEAR" while files are
// queued, and the upload button. It shows a FooterLook and says which button was pressed.
class TransferFooter : public QWidget {
    Q_OBJECT
public:
    explicit TransferFooter(QWidget* parent = nullptr);

    void setLook(const FooterLook& look);

    ProgressLine* progressBar() const { return m_bar; }
    QLabel* percent() const { return m_percent; }
    ZuveButton* clearButton() const { return m_clear; }
    ZuveButton* uploadButton() const { return m_upload; }

signals:
    void clearPressed();
    void uploadPressed();

private:
    ProgressLine* m_bar;
    QLabel* m_percent;
    ZuveButton* m_clear;
    ZuveButton* m_upload;
};

} // namespace zd
