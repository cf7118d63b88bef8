#pragma once

#include <QWidget>

namespace zd {

class BluetoothManager;
class DropBox;
class PuckList;
class StatusLine;
class TransferFooter;
class UploadPace;

// The Transfer section: pick a puck, drop files, upload them and follow every file. It holds no
// upload logic: it shows the link's published state and calls its operations. Showing it starts a
// scan, every time, unless an upload runs.
class TransferView : public QWidget {
    Q_OBJECT
public:
    explicit TransferView(BluetoothManager& bt, QWidget* parent = nullptr);

    // True while a drag of files hovers over the drop box.
    bool isTargeted() const;

    PuckList* puckList() const { return m_pucks; }
    DropBox* dropBox() const { return m_drop; }
    StatusLine* statusLine() const { return m_status; }
    TransferFooter* footer() const { return m_footer; }
    const UploadPace& pace() const { return *m_pace; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Tab follows the reading order: the puck list, the drop box, the files, CLEAR, UPLOAD.
    void orderTabs();

    BluetoothManager& m_bt;
    PuckList* m_pucks;
    DropBox* m_drop;
    StatusLine* m_status;
    TransferFooter* m_footer;
    UploadPace* m_pace;
};

} // namespace zd
