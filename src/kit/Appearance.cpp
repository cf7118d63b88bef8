/*
 * Installs the kit's style and a dark application palette, then registers the fonts for the full
 * appearance.
 */
#include "Appearance.h"

#include "ZuveFonts.h"
#include "ZuveStyle.h"

#include <QApplication>
#include <QPalette>

namespace zd {

void applyZuveStyle()
{
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new ZuveStyle);
    // Starts from a default palette, so roles not set here keep Qt's defaults.
    QPalette p;
    p.setColor(QPalette::Window, QColor(3, 3, 5));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(12, 12, 16));
    p.setColor(QPalette::AlternateBase, QColor(20, 20, 26));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(24, 24, 30));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(255, 176, 71));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, QColor(20, 20, 26));
    p.setColor(QPalette::ToolTipText, Qt::white);
    QApplication::setPalette(p);
}

void applyZuveAppearance()
{
    applyZuveStyle();
    ZuveFonts::registerFonts();
}

} // namespace zd
