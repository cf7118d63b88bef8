#pragma once

#include <QWidget>

class QLabel;

namespace zd {

class BluetoothManager;
class ProgressLine;
class ZuveButton;

// The bottom row: the overall progress and its percentage while sending, "CLEAR" while files are
// queued, and the upload button.
class TransferFooter : public QWidget {
    Q_OBJECT
public:
    explicit TransferFooter(BluetoothManager& bt, QWidget* parent = nullptr);

    void refresh();

    ProgressLine* progressBar() const { return m_bar; }
    QLabel* percent() const { return m_percent; }
    ZuveButton* clearButton() const { return m_clear; }
    ZuveButton* uploadButton() const { return m_upload; }

private:
    BluetoothManager& m_bt;
    ProgressLine* m_bar;
    QLabel* m_percent;
    ZuveButton* m_clear;
    ZuveButton* m_upload;
};

} // namespace zd
