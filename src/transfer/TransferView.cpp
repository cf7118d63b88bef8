/*
 * Builds the Transfer screen from its parts and keeps them showing the Bluetooth link's state.
 * Each part gets a look recomputed from the manager whenever one of the signals it depends on
 * fires, and user actions go straight to the manager's operations. UploadPace's texts are pushed
 * onto the file chips and the footer whenever the pace changes or the chips are remade. Tab order
 * is rebuilt when rows or chips change. Showing the screen starts a scan, except when a window is
 * being restored or an upload is sending.
 */
#include "TransferView.h"

#include "DropBox.h"
#include "FileChip.h"
#include "FilesGrid.h"
#include "PuckList.h"
#include "PuckRow.h"
#include "StatusLine.h"
#include "TransferDerived.h"
#include "TransferFooter.h"
#include "UploadPace.h"

#include "link/BluetoothManager.h"
#include "kit/SymbolButton.h"
#include "kit/TextLabel.h"
#include "kit/ZuveButton.h"
#include "kit/TextStyles.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zd {

TransferView::TransferView(BluetoothManager& bt, QWidget* parent) : QWidget(parent), m_bt(bt)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    auto* title = new TextLabel(this);
    setStyledText(title, QCoreApplication::translate("Transfer", "Transfer"), zuveSectionTitle(), ZuveTheme::textPrimary());
    header->addWidget(title);
    auto* subtitle = new TextLabel(this);
    setStyledText(subtitle, QCoreApplication::translate("Transfer", "Pick a puck, drop files, hit upload."), zuveBody(12), ZuveTheme::textDim());
    header->addWidget(subtitle);
    column->addLayout(header);

    m_pucks = new PuckList(this);
    // The list reports only an id. An id matching no current device does nothing, and select
    // receives the manager's own ZuveDevice rather than one rebuilt from the row.
    connect(m_pucks, &PuckList::puckPicked, this, [this](const QUuid& id) {
        // Only a puck the link still lists can be picked.
        for (const ZuveDevice& device : m_bt.devices())
            if (device.id == id)
                return m_bt.select(device);
    });
    connect(m_pucks, &PuckList::rescanPressed, &bt, &BluetoothManager::startScan);
    column->addWidget(m_pucks);
    m_drop = new DropBox(this);
    connect(m_drop, &DropBox::filesDropped, this, [this](const QList<QUrl>& files) {
        // A drop's files are listed at once, as files being hashed; they join the queue later.
        const auto dropped = [this] { return m_bt.queue().size() + m_bt.hashingFiles().size(); };
        // The count covers queued and hashing files together, so its difference before and after
        // enqueue is what the drop added, whatever enqueue made of each URL.
        const qsizetype before = dropped();
        m_bt.enqueue(files);
        m_drop->showDropResult(dropped() - before);
    });
    connect(m_drop, &DropBox::removeRequested, &bt, &BluetoothManager::removeFromQueue);
    column->addWidget(m_drop, 1); // grows to its greatest height before the space below does
    m_status = new StatusLine(this);
    column->addWidget(m_status);
    m_footer = new TransferFooter(this);
    connect(m_footer, &TransferFooter::clearPressed, this, [this] { m_bt.clearQueue(); });
    connect(m_footer, &TransferFooter::uploadPressed, this, [this] { m_bt.uploadToSelected(); });
    column->addWidget(m_footer);
    column->addStretch(0);

    const auto showPucks = [this] { m_pucks->setLook(puckListLook(m_bt)); };
    // Each part is refreshed on just the signals its look depends on. Passing the part as the
    // context object ends these connections when the part is destroyed.
    for (auto changed : {&BluetoothManager::stateChanged, &BluetoothManager::devicesChanged, &BluetoothManager::selectedIDChanged})
        connect(&bt, changed, m_pucks, showPucks);
    for (auto changed : {&BluetoothManager::queueChanged, &BluetoothManager::hashingFilesChanged})
        connect(&bt, changed, m_drop, [this] { m_drop->setFiles(m_bt.queue(), m_bt.hashingFiles()); });
    const auto showStatus = [this] { m_status->setLook(statusLineLook(m_bt)); };
    for (auto changed : {&BluetoothManager::stateChanged, &BluetoothManager::isSendingChanged, &BluetoothManager::lastEventChanged,
                         &BluetoothManager::availabilityChanged, &BluetoothManager::linkProblemChanged})
        connect(&bt, changed, m_status, showStatus);
    const auto showFooter = [this] { m_footer->setLook(footerLook(m_bt)); };
    for (auto changed : {&BluetoothManager::devicesChanged, &BluetoothManager::selectedIDChanged, &BluetoothManager::queueChanged,
                         &BluetoothManager::hashingFilesChanged, &BluetoothManager::overallProgressChanged,
                         &BluetoothManager::isSendingChanged})
        connect(&bt, changed, m_footer, showFooter);
    // The pace follows the upload queue on the manager's clock. fileText is empty for every id but
    // the sending one, so showPace clears the other chips' texts as it fills the sending chip's.
    m_pace = new UploadPace(bt.uploads(), bt.clock(), this);
    const auto showPace = [this] {
        for (FileChip* chip : m_drop->grid()->chips())
            chip->setPace(m_pace->fileText(chip->fileId()));
        m_footer->setPace(m_pace->queueText());
    };
    connect(m_pace, &UploadPace::changed, this, showPace);
    // Chips are remade as the files change, so a chip made after the last pace change still gets
    // its text.
    connect(m_drop->grid(), &FilesGrid::chipsChanged, this, showPace);
    // Signals report only changes, so each part is painted once here from the state the manager
    // already holds.
    showPucks();
    showStatus();
    showFooter();
    m_drop->setFiles(bt.queue(), bt.hashingFiles());
    // Rows and chips come and go after the rest is made; each time they are put back in order.
    connect(&bt, &BluetoothManager::devicesChanged, this, &TransferView::orderTabs);
    connect(m_drop->grid(), &FilesGrid::chipsChanged, this, &TransferView::orderTabs);
    orderTabs();

    // Ctrl+Return stands for the Mac's Command-Return; like the button it does nothing while the
    // button is disabled.
    auto* shortcut = new QShortcut(this);
    // Both the main Return key and the keypad's Enter count.
    shortcut->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(shortcut, &QShortcut::activated, this, [this] {
        // The shortcut does not go through the button, so it checks the same condition that
        // enables the button.
        if (canUpload(m_bt))
            m_bt.uploadToSelected();
    });
}

void TransferView::orderTabs()
{
    // The rescan button, each puck row, the drop box, each chip's remove button, then CLEAR and
    // UPLOAD. Chaining each neighbouring pair with setTabOrder fixes the whole sequence.
    QList<QWidget*> order{m_pucks->rescanButton()};
    for (PuckRow* row : m_pucks->rows())
        order.append(row);
    order.append(m_drop);
    for (FileChip* chip : m_drop->grid()->chips())
        order.append(chip->removeButton());
    order.append({m_footer->clearButton(), m_footer->uploadButton()});
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool TransferView::isTargeted() const
{
    return m_drop->isTargeted();
}

void TransferView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is not the screen being shown again. While an
    // upload runs the list and the puck it goes to stay as they are.
    if (!event->spontaneous() && !m_bt.isSending())
        m_bt.startScan();
}

} // namespace zd
