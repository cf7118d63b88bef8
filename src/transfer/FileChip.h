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

// One queued file: its status symbol, name and size, the remove button, its own progress and
// its status text in up to two lines. Its accessible name is the file's name and its description
// the status text.
class FileChip : public QWidget {
    Q_OBJECT
public:
    FileChip(const QueuedFile& file, std::function<void()> onRemove, QWidget* parent = nullptr);

    void setFile(const QueuedFile& file);
    const QueuedFile& file() const { return m_file; }

    SymbolButton* removeButton() const { return m_remove; }
    ClampedText* statusLabel() const { return m_status; }
    ProgressLine* progressBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QueuedFile m_file;
    QLabel* m_symbol;
    ElidedLabel* m_name;
    QLabel* m_size;
    SymbolButton* m_remove;
    ProgressLine* m_bar;
    ClampedText* m_status;
};

} // namespace zd
