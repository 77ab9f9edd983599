#pragma once
// One print through the desktop's print system: cards painted onto a printer a slice at a time
// on a zero timer, so that the window goes on while a long print is painted.

#include "printing/CardPagePainter.h"

#include <QObject>

#include <memory>
#include <string>

class QPrinter;
class QTimer;

namespace quiddex {

class DesktopPrint : public QObject {
    Q_OBJECT
public:
    DesktopPrint(std::unique_ptr<QPrinter> printer, std::unique_ptr<PrintedCards> cards, const PrintOptions& options,
                 QObject* parent = nullptr);
    ~DesktopPrint() override;

    // Begins painting: started() once the printer took the first page, then finished() or
    // failed(). Either of those comes last, once.
    void start();

signals:
    void started();
    void finished();
    void failed(const std::string& reason);

private:
    void paintSlice();
    void fail(const std::string& reason);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintedCards> cards_;
    CardPagePainter painter_;
    QTimer* slices_;
};

}  // namespace quiddex
