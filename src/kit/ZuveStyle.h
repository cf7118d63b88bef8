#pragma once

#include <QProxyStyle>

namespace zd {

// The window's style: Fusion, with the scroll bars of the dark theme for every screen: a thin
// track that paints nothing, a rounded faint-white handle that brightens under the pointer, and no
// arrow buttons.
class ZuveStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int ScrollBarExtent = 10;
    static constexpr int HandleInset = 2;
    static constexpr int MinimumHandle = 24;

    ZuveStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace zd
