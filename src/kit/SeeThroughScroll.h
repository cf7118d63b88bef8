#pragma once

class QScrollArea;
class QWidget;

namespace zd {

// Puts `content` into `area` so that whatever lies behind the area (the animated background, a
// tile's glass) shows through: no frame, and neither the viewport nor the content paints a
// background. The content is made see-through after it is set, because QScrollArea::setWidget
// turns the content's background filling back on. The bars keep the window style's look.
void setSeeThroughWidget(QScrollArea& area, QWidget* content);

} // namespace zd
