#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class ProgressLine;
struct FooterLook;
class ZuveButton;

// The bottom row: the overall progress, its percentage and the whole upload's rate and time left
// while sending, "CLEAR" while files are queued, and the upload button. It shows a FooterLook and says which button was pressed.
class TransferFooter : public QWidget {
    Q_OBJECT
public:
    explicit TransferFooter(QWidget* parent = nullptr);

    void setLook(const FooterLook& look);
    // "14.2 KB/s · 2:10 left" for the whole upload, or empty to show nothing.
    void setPace(const QString& text);

    ProgressLine* progressBar() const { return m_bar; }
    QLabel* percent() const { return m_percent; }
    QLabel* pace() const { return m_pace; }
    ZuveButton* clearButton() const { return m_clear; }
    ZuveButton* uploadButton() const { return m_upload; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void clearPressed();
    void uploadPressed();

private:
    void fitUploadLabel();

    QString m_uploadLabel;
    ProgressLine* m_bar;
    QLabel* m_percent;
    QLabel* m_pace;
    ZuveButton* m_clear;
    ZuveButton* m_upload;
};

} // namespace zd
