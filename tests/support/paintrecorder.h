#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

namespace testpaint {

// A shape filled on a recording device, in the device's pixels, with its colour.
struct FilledPath
{
    QPainterPath path;
    QColor colour;
};

// Records every shape filled on it. Text of any kind reaches it as the outlines of its glyphs
// where the painter placed them, so a test sees the letters as drawn, not as asked for.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        // The base class fills the outlines of the item's glyphs through drawPath.
        QPaintEngine::drawTextItem(origin, item);
    }
    void drawPath(const QPainterPath& path) override
    {
        const QBrush brush = state->brush();
        if (brush.style() == Qt::NoBrush || brush.color().alpha() == 0)
            return;
        filled.push_back({state->transform().map(path), brush.color()});
    }

    QList<FilledPath> filled;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<FilledPath>& filled() const { return m_engine.filled; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

// What a widget fills when it paints itself, in its own pixels.
inline QList<FilledPath> filledBy(QWidget& widget)
{
    RecordingDevice device(widget.size());
    widget.render(&device);
    return device.filled();
}

} // namespace testpaint
