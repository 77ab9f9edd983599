#pragma once
// The painter on a paged device, in the device's own pixels: the printable area of a page,
// millimetres and points turned into pixels at the device's resolution (a printer's 1200 dpi,
// a PDF's, a preview's), fonts measured for the device, and the pages started.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>

namespace quiddex {

class PageSurface {
public:
    bool begin(QPagedPaintDevice* device) {
        if (!device || !painter_.begin(device)) return false;
        device_ = device;
        pagesStarted_ = 1;
        devicePageUsed_ = pageShown();
        painter_.setRenderHint(QPainter::TextAntialiasing);
        return true;
    }
    void end() {
        if (painter_.isActive()) painter_.end();
        if (sink_.isActive()) sink_.end();
    }

    // Only pages first..last (from 1) reach the device, as a print dialog's page range asks; the
    // others are laid out as in the whole print, so each page holds the same cards, and painted
    // nowhere. 0 and 0: every page.
    void showOnly(int first, int last) {
        first_ = first;
        last_ = last;
    }
    bool pageShown() const {
        return first_ <= 0 || (pagesStarted_ >= first_ && (last_ <= 0 || pagesStarted_ <= last_));
    }
    bool pastLastShown() const { return last_ > 0 && pagesStarted_ > last_; }
    bool isActive() const { return painter_.isActive(); }

    // The device's painter on a page shown, a painter that keeps nothing on the others.
    QPainter& painter() {
        if (pageShown()) return painter_;
        if (!sink_.isActive()) sink_.begin(&sinkImage_);
        return sink_;
    }
    QPaintDevice* device() const { return device_; }
    QPageLayout pageLayout() const { return device_->pageLayout(); }

    // The printable part of a page (inside the margins), where the painter's origin lies.
    QRectF area() const { return QRectF(0, 0, device_->width(), device_->height()); }

    double pixelsOfMmX(double mm) const { return mm * device_->logicalDpiX() / 25.4; }
    double pixelsOfMmY(double mm) const { return mm * device_->logicalDpiY() / 25.4; }
    double pixelsOfPoints(double points) const { return points * device_->logicalDpiY() / 72.0; }

    // A rectangle given in millimetres from the paper's top-left corner, in painter coordinates.
    QRectF paperRect(const QPointF& topLeftMm, const QSizeF& sizeMm) const {
        const QPointF origin = device_->pageLayout().paintRectPixels(device_->logicalDpiX()).topLeft();
        return QRectF(pixelsOfMmX(topLeftMm.x()) - origin.x(), pixelsOfMmY(topLeftMm.y()) - origin.y(),
                      pixelsOfMmX(sizeMm.width()), pixelsOfMmY(sizeMm.height()));
    }

    // The font in the device's pixels; a font sized in screen pixels keeps its size in points.
    QFont fontFor(QFont font) const {
        if (font.pointSizeF() <= 0 && font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
        return QFont(font, device_);
    }
    QFontMetricsF metricsOf(const QFont& font) const { return QFontMetricsF(font, device_); }

    void newPage() {
        ++pagesStarted_;
        if (!pageShown()) return;
        // The device starts on a page of its own: the first page shown takes it.
        if (devicePageUsed_) device_->newPage();
        devicePageUsed_ = true;
    }
    int pagesStarted() const { return pagesStarted_; }

private:
    QPainter painter_;
    QPagedPaintDevice* device_ = nullptr;
    int pagesStarted_ = 0;
    int first_ = 0;
    int last_ = 0;
    bool devicePageUsed_ = false;
    QImage sinkImage_{1, 1, QImage::Format_ARGB32_Premultiplied};
    QPainter sink_;
};

}  // namespace quiddex
