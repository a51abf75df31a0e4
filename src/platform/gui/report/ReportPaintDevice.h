#pragma once

#include <QPaintDevice>
#include <QSize>

#include <climits>
#include <utility>

// A paint device of a given size and resolution that hands its painting to an
// engine it holds: for looking at what a page paints, not for showing it.
template <class Engine> class ReportPaintDevice : public QPaintDevice
{
  public:
    template <class... Args>
    ReportPaintDevice(QSize size, int dpi, Args &&...engineArgs)
        : engine(std::forward<Args>(engineArgs)...), m_size(size), m_dpi(dpi)
    {
    }
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable Engine engine;

  protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }

  private:
    QSize m_size;
    int m_dpi;
};
