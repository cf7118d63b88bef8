/*
 * Sets up a scroll area and its content so that neither draws a frame or fills a background.
 */
#include "SeeThroughScroll.h"

#include <QScrollArea>

namespace zd {

void setSeeThroughWidget(QScrollArea& area, QWidget* content)
{
    area.setFrameShape(QFrame::NoFrame);
    area.setAutoFillBackground(false);
    area.viewport()->setAutoFillBackground(false);
    area.setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace zd
