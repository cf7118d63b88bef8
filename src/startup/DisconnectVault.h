#pragma once

#include "CoverScreen.h"

#include <functional>

namespace zd {

// Covers the window when the user severs the link: a vault closes over 2.6 s, "LINK SEVERED"
// and "0 BYTES LEFT THE ROOM" appear under it, and 3.2 s after it came on screen it calls
// `onClosed`, once for each time it comes on screen, even when it was taken away sooner. It
// touches nothing itself; the window disconnects and scans.
class DisconnectVault : public CoverScreen {
    Q_OBJECT
public:
    static constexpr double ClosedAfter = 3.2;

    explicit DisconnectVault(std::function<void()> onClosed, QWidget* parent = nullptr);

    // The texts shown now, top to bottom.
    QStringList texts() const;

    void advanceFrame() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_onClosed;
};

} // namespace zd
