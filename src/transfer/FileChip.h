#pragma once

#include "link/LinkRecords.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace zd {

class ClampedText;
class ElidedLabel;
class ProgressLine;
class SymbolButton;

struct ChipLook;

// One dropped file, queued or still being hashed: its status symbol, name and size, the remove
// button, its own progress and its status text in up to two lines, with the rate and time left
// beside it while the file is being sent. Its accessible name is the file's name and its
// description the status text.
class FileChip : public QWidget {
    Q_OBJECT
public:
    FileChip(QString fileId, std::function<void()> onRemove, QWidget* parent = nullptr);

    void setFile(const QueuedFile& file);
    void setFile(const HashingFile& file);
    const QString& fileId() const { return m_fileId; }
    // "14.2 KB/s · 0:38 left", or empty to show nothing.
    void setPace(const QString& text);

    SymbolButton* removeButton() const { return m_remove; }
    ClampedText* statusLabel() const { return m_status; }
    ElidedLabel* paceLabel() const { return m_pace; }
    ProgressLine* progressBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFile(const QString& name, qint64 size, const ChipLook& look);

    QString m_fileId;
    QLabel* m_symbol;
    ElidedLabel* m_name;
    QLabel* m_size;
    SymbolButton* m_remove;
    ProgressLine* m_bar;
    ClampedText* m_status;
    ElidedLabel* m_pace;
};

} // namespace zd
