/*
 * Four layout painters place cards inside the surface's printable area, and layoutPainterFor picks
 * one from the print options. Cards also serves any layout value that no case names. Each painter
 * keeps its own position between paint calls. It asks the surface for a new page when the next
 * card does not fit or the page's slots are used up. CardsFlow and IndexCardPages wrap text with
 * QTextLayout; PhoneListPages and LabelSheets draw single lines cut short with an ellipsis.
 */
#include "printing/LayoutPainters.h"

#include <QLocale>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quiddex {

namespace {

const QChar kEllipsis(0x2026);

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

// QTextLayout breaks lines only at its own separator, never at "\n".
QString withLineSeparators(QString text) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays the text out in lines of `width`, long words broken anywhere; returns its height.
double layOut(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are stacked from 0, so a line's y is its offset within the paragraph;
        // drawAcrossPages subtracts it to put any line wherever the page has room.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// The text of one laid-out line, without the break that ended it.
QString textOfLine(const QTextLayout& layout, const QTextLine& line) {
    QString text = layout.text().mid(line.textStart(), line.textLength());
    while (!text.isEmpty() && (text.back() == QChar::LineSeparator || text.back().isSpace())) text.chop(1);
    return text;
}

// The text cut to `width` with "…" after it, whether or not it would have fitted: a line that
// says more follows.
QString withEllipsis(const QString& text, const QFontMetricsF& metrics, double width) {
    // Room for the ellipsis is kept back first. elidedText adds one only when the text is too
    // wide, so one is added when it did not.
    QString shown = metrics.elidedText(text, Qt::ElideRight, width - metrics.horizontalAdvance(kEllipsis));
    if (!shown.endsWith(kEllipsis)) shown += kEllipsis;
    return shown;
}

QString firstNonEmptyLine(const QString& text) {
    // Lines are trimmed, so blank or space-only lines at the start are passed over; the result is
    // empty when no line has anything on it.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty()) return trimmed.toString();
    }
    return {};
}

// The rule under a title: a thin line across the width, in the middle of the space given to it.
class Rule {
public:
    Rule(PageSurface& surface, double textLineHeight)
        : pen_(Qt::black, surface.pixelsOfPoints(0.5)), space_(textLineHeight * 0.4) {}
    double space() const { return space_; }
    void draw(QPainter& painter, double top, double left, double right) const {
        painter.setPen(pen_);
        const double y = top + space_ / 2;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }

private:
    QPen pen_;
    double space_;
};

// Cards one after another down the pages, each whole on one page unless it alone is taller
// than a page.
class CardsFlow : public LayoutPainter {
public:
    CardsFlow(PageSurface& surface, const PrintOptions& options)
        : surface_(surface),
          titleFont_(surface.fontFor(boldOf(options.titleFont))),
          textFont_(surface.fontFor(options.textFont)),
          area_(surface.area()),
          rule_(surface, surface.metricsOf(textFont_).lineSpacing()),
          gap_(surface.metricsOf(textFont_).lineSpacing()) {
        // The heading uses the title font without bold and is followed by the same gap as a card.
        if (options.fileNameOnFirstPage && !options.fileName.isEmpty()) {
            QTextLayout name(options.fileName, surface.fontFor(options.titleFont), surface.device());
            drawParagraph(name, layOut(name, area_.width()));
            y_ += gap_;
        }
    }

    void paint(const PrintedCard& card) override {
        QTextLayout title(card.title, titleFont_, surface_.device());
        QTextLayout text(withLineSeparators(card.text), textFont_, surface_.device());
        const double titleHeight = layOut(title, area_.width());
        const double textHeight = layOut(text, area_.width());
        const double height = titleHeight + rule_.space() + textHeight;
        // A card that does not fit below what is already on the page starts a new page. At the top
        // of a page (y 0) it never does, so a card taller than a page is not preceded by an empty
        // page.
        if (y_ > 0 && y_ + height > area_.height()) startPage();
        // Still too tall after the break: the card alone is taller than a page, so its title and
        // text go line by line across pages.
        if (y_ + height <= area_.height()) {
            QPainter& painter = surface_.painter();
            title.draw(&painter, QPointF(0, y_));
            rule_.draw(painter, y_ + titleHeight, 0, area_.width());
            text.draw(&painter, QPointF(0, y_ + titleHeight + rule_.space()));
            y_ += height;
        } else {
            // Asked for after each new page: a page outside a page range has a painter of its own.
            drawAcrossPages(title);
            // The rule moves to the next page rather than hang over the bottom.
            if (y_ + rule_.space() > area_.height()) startPage();
            rule_.draw(surface_.painter(), y_, 0, area_.width());
            y_ += rule_.space();
            drawAcrossPages(text);
        }
        // The gap may push y past the bottom; the next card's check then starts a page.
        y_ += gap_;
    }

private:
    void startPage() {
        surface_.newPage();
        y_ = 0;
    }

    void drawParagraph(QTextLayout& layout, double height) {
        if (y_ + height <= area_.height()) {
            layout.draw(&surface_.painter(), QPointF(0, y_));
            y_ += height;
        } else {
            drawAcrossPages(layout);
        }
    }

    // Line by line, a new page whenever the next line does not fit.
    void drawAcrossPages(QTextLayout& layout) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (y_ > 0 && y_ + line.height() > area_.height()) startPage();
            // Subtracting the line's offset within its paragraph puts its top at y on this page.
            line.draw(&surface_.painter(), QPointF(0, y_ - line.y()));
            y_ += line.height();
        }
    }

    PageSurface& surface_;
    QFont titleFont_;
    QFont textFont_;
    QRectF area_;
    Rule rule_;
    double gap_;
    double y_ = 0;
};

// A line a card on each row: its title and the first line of its text, in columns filled down
// one after the other; the file and the date above every page, its number below.
class PhoneListPages : public LayoutPainter {
public:
    PhoneListPages(PageSurface& surface, const PrintOptions& options)
        : surface_(surface),
          titleFont_(surface.fontFor(boldOf(options.titleFont))),
          textFont_(surface.fontFor(options.textFont)),
          titleMetrics_(surface.metricsOf(titleFont_)),
          textMetrics_(surface.metricsOf(textFont_)),
          area_(surface.area()),
          rule_(surface, textMetrics_.lineSpacing()),
          fileName_(options.fileName),
          date_(options.date.isValid() ? QLocale().toString(options.date, QLocale::ShortFormat) : QString()) {
        const QPageLayout page = surface.pageLayout();
        // Three columns only on landscape paper wider than 250 mm (A4 landscape is 297 mm);
        // portrait or narrower paper gets two.
        const bool wide = page.orientation() == QPageLayout::Landscape &&
                          page.fullRect(QPageLayout::Millimeter).width() > kWideMm;
        columns_ = wide ? 3 : 2;
        columnGap_ = surface.pixelsOfMmX(6);
        // The gaps come out of the width first: 1000 pixels, 2 columns and a 60-pixel gap give
        // columns of (1000 − 60) / 2 = 470.
        columnWidth_ = (area_.width() - (columns_ - 1) * columnGap_) / columns_;
        // One row height and one ascent for both fonts keep title and text on a shared baseline.
        rowHeight_ = std::max(titleMetrics_.lineSpacing(), textMetrics_.lineSpacing());
        ascent_ = std::max(titleMetrics_.ascent(), textMetrics_.ascent());
        // The first row starts below the heading line, the rule's space and a further 0.3 of a
        // text line.
        top_ = std::max(titleMetrics_.lineSpacing(), textMetrics_.lineSpacing()) + rule_.space() +
               textMetrics_.lineSpacing() * 0.3;
        const double footer = textMetrics_.lineSpacing() * 1.5;
        // Rows fit between the heading and a footer of 1.5 text lines, at least one: 1000 high,
        // top 60, footer 30 and rows of 20 give floor(910 / 20) = 45.
        rows_ = std::max(1, static_cast<int>(std::floor((area_.height() - top_ - footer) / rowHeight_)));
        paintPageFrame();
    }

    void paint(const PrintedCard& card) override {
        // Slots fill column by column: a full column moves on to the next, and a full last column
        // starts a page whose frame is painted at once. The check runs before painting, so no
        // empty page follows the last card.
        if (row_ == rows_) {
            row_ = 0;
            if (++column_ == columns_) {
                column_ = 0;
                surface_.newPage();
                paintPageFrame();
            }
        }
        QPainter& painter = surface_.painter();
        const double left = column_ * (columnWidth_ + columnGap_);
        const double baseline = top_ + row_ * rowHeight_ + ascent_;
        const QString line = firstNonEmptyLine(card.text);
        // A long title leaves the text some room.
        const double titleRoom = line.isEmpty() ? columnWidth_ : columnWidth_ * 0.7;
        const QString title = titleMetrics_.elidedText(card.title, Qt::ElideRight, titleRoom);
        painter.setFont(titleFont_);
        painter.drawText(QPointF(left, baseline), title);
        if (!line.isEmpty()) {
            // The text starts two average character widths after the title as drawn, and is left
            // out when no room is left in the column.
            const double textLeft = left + titleMetrics_.horizontalAdvance(title) + textMetrics_.averageCharWidth() * 2;
            const double room = left + columnWidth_ - textLeft;
            if (room > 0) {
                painter.setFont(textFont_);
                painter.drawText(QPointF(textLeft, baseline), textMetrics_.elidedText(line, Qt::ElideRight, room));
            }
        }
        ++row_;
    }

private:
    static constexpr double kWideMm = 250;

    void paintPageFrame() {
        QPainter& painter = surface_.painter();
        // The date is set flush right. The file name, cut in its middle, takes what is left of the
        // width minus a column gap, so the two never meet.
        const double baseline = ascent_;
        const double dateWidth = textMetrics_.horizontalAdvance(date_);
        painter.setPen(Qt::black);
        painter.setFont(textFont_);
        painter.drawText(QPointF(area_.width() - dateWidth, baseline), date_);
        const double nameRoom = area_.width() - dateWidth - columnGap_;
        painter.setFont(titleFont_);
        painter.drawText(QPointF(0, baseline), titleMetrics_.elidedText(fileName_, Qt::ElideMiddle, nameRoom));
        // The rule sits under the heading line, at rowHeight_, which is the same height top_
        // starts from.
        rule_.draw(painter, rowHeight_, 0, area_.width());

        // Numbered from the surface's count of started pages at the moment the frame is painted.
        const QString number = QStringLiteral("Page %1").arg(surface_.pagesStarted());
        painter.setPen(Qt::black);
        painter.setFont(textFont_);
        // Centred, with the baseline one descent above the bottom, so descenders end at the edge
        // of the area.
        painter.drawText(QPointF((area_.width() - textMetrics_.horizontalAdvance(number)) / 2,
                                 area_.height() - textMetrics_.descent()),
                         number);
    }

    PageSurface& surface_;
    QFont titleFont_;
    QFont textFont_;
    QFontMetricsF titleMetrics_;
    QFontMetricsF textMetrics_;
    QRectF area_;
    Rule rule_;
    QString fileName_;
    QString date_;
    int columns_ = 2;
    int rows_ = 1;
    double columnGap_ = 0;
    double columnWidth_ = 0;
    double rowHeight_ = 0;
    double ascent_ = 0;
    double top_ = 0;  // where the first row starts, under the heading
    int row_ = 0;
    int column_ = 0;
};

// One card on each index card: as many whole lines as the card holds, the last one shown ending
// in "…" when more is left out.
class IndexCardPages : public LayoutPainter {
public:
    IndexCardPages(PageSurface& surface, const PrintOptions& options)
        : surface_(surface),
          titleFont_(surface.fontFor(boldOf(options.titleFont))),
          textFont_(surface.fontFor(options.textFont)),
          nameFont_(surface.fontFor(options.titleFont)),
          area_(surface.area()),
          rule_(surface, surface.metricsOf(textFont_).lineSpacing()) {
        if (options.fileNameOnFirstPage) fileName_ = options.fileName;
    }

    void paint(const PrintedCard& card) override {
        // Each card after the first starts a page; the first uses the page begin gave.
        if (!first_) surface_.newPage();
        QTextLayout name(fileName_, nameFont_, surface_.device());
        QTextLayout title(card.title, titleFont_, surface_.device());
        QTextLayout text(withLineSeparators(card.text), textFont_, surface_.device());
        const double width = area_.width();

        // Every line in the order shown, with where it would start; the rule sits before the text.
        std::vector<Shown> lines;
        double y = 0;
        // The file name goes only above the first card, followed by half a text line.
        if (first_ && !fileName_.isEmpty()) {
            layOut(name, width);
            add(lines, name, nameFont_, y);
            y += surface_.metricsOf(textFont_).lineSpacing() * 0.5;
        }
        layOut(title, width);
        add(lines, title, titleFont_, y);
        const double ruleTop = y;
        y += rule_.space();
        layOut(text, width);
        const std::size_t firstTextLine = lines.size();
        add(lines, text, textFont_, y);
        first_ = false;

        // Lines count from the top while each ends inside the area; everything after the first
        // line that overflows is dropped, even a shorter line that would fit.
        std::size_t fitting = 0;
        while (fitting < lines.size() && lines[fitting].bottom() <= area_.height()) ++fitting;
        QPainter& painter = surface_.painter();
        for (std::size_t i = 0; i < fitting; ++i) {
            const Shown& shown = lines[i];
            if (i + 1 == fitting && fitting < lines.size()) {
                const QFontMetricsF metrics = surface_.metricsOf(*shown.font);
                painter.setFont(*shown.font);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(0, shown.top + shown.line.ascent()),
                                 withEllipsis(textOfLine(*shown.layout, shown.line), metrics, width));
            } else {
                shown.line.draw(&painter, QPointF(0, shown.top - shown.line.y()));
            }
        }
        // Drawn only when every name and title line fits and the rule's own space does, so no rule
        // appears under a cut title.
        if (fitting >= firstTextLine && ruleTop + rule_.space() <= area_.height())
            rule_.draw(painter, ruleTop, 0, width);
    }

private:
    // Holds pointers to the layouts and fonts of one paint call; they are locals there, so a Shown
    // is good only within that call.
    struct Shown {
        const QTextLayout* layout;
        QTextLine line;
        const QFont* font;
        double top;
        double bottom() const { return top + line.height(); }
    };

    static void add(std::vector<Shown>& lines, const QTextLayout& layout, const QFont& font, double& y) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines.push_back({&layout, line, &font, y});
            y += line.height();
        }
    }

    PageSurface& surface_;
    QFont titleFont_;
    QFont textFont_;
    QFont nameFont_;
    QRectF area_;
    Rule rule_;
    QString fileName_;  // on the first card only
    bool first_ = true;
};

// One card on each label of the sheet, across then down: its title and the lines of its text
// that fit, each cut to the label's width, nothing outside the label.
class LabelSheets : public LayoutPainter {
public:
    LabelSheets(PageSurface& surface, const PrintOptions& options)
        : surface_(surface),
          geometry_(geometryOf(options.sheet)),
          titleFont_(surface.fontFor(boldOf(options.titleFont))),
          textFont_(surface.fontFor(options.textFont)),
          titleMetrics_(surface.metricsOf(titleFont_)),
          textMetrics_(surface.metricsOf(textFont_)) {}

    void paint(const PrintedCard& card) override {
        // Checked before painting, so a sheet is started only for a card that needs it.
        if (at_ == geometry_.rows * geometry_.columns) {
            surface_.newPage();
            at_ = 0;
        }
        // Across, then down: on a 3-column sheet, label 5 is row 1, column 2.
        const int row = at_ / geometry_.columns;
        const int column = at_ % geometry_.columns;
        const QPointF corner = geometry_.firstLabel +
                               QPointF(column * geometry_.pitch.width(), row * geometry_.pitch.height());
        const QRectF label = surface_.paperRect(corner, geometry_.label);
        const double padX = surface_.pixelsOfMmX(kPaddingMm);
        const double padY = surface_.pixelsOfMmY(kPaddingMm);
        // The padding comes off each side, so text starts 2 mm inside the label on every edge.
        const QRectF inside = label.adjusted(padX, padY, -padX, -padY);

        QPainter& painter = surface_.painter();
        painter.save();
        // The clip keeps long glyphs off the neighbouring labels; save and restore drop it before
        // the next label.
        painter.setClipRect(label);
        painter.setPen(Qt::black);
        double y = inside.top();
        // Text lines are drawn only when the title fits, and they stop at the first line that does
        // not fit.
        if (drawLine(painter, card.title, titleFont_, titleMetrics_, inside, y)) {
            for (const QStringView line : QStringView(card.text).split(QLatin1Char('\n')))
                if (!drawLine(painter, line.toString(), textFont_, textMetrics_, inside, y)) break;
        }
        painter.restore();
        ++at_;
    }

private:
    static constexpr double kPaddingMm = 2;

    // Draws the line at y when it fits above the label's bottom and moves y under it.
    static bool drawLine(QPainter& painter, const QString& text, const QFont& font, const QFontMetricsF& metrics,
                         const QRectF& inside, double& y) {
        // A line fits when its ascent and descent end above the bottom. An empty line draws
        // nothing but still moves y down by a line.
        if (y + metrics.ascent() + metrics.descent() > inside.bottom()) return false;
        if (!text.isEmpty()) {
            painter.setFont(font);
            painter.drawText(QPointF(inside.left(), y + metrics.ascent()),
                             metrics.elidedText(text, Qt::ElideRight, inside.width()));
        }
        y += metrics.lineSpacing();
        return true;
    }

    PageSurface& surface_;
    const LabelSheetGeometry& geometry_;
    QFont titleFont_;
    QFont textFont_;
    QFontMetricsF titleMetrics_;
    QFontMetricsF textMetrics_;
    int at_ = 0;  // labels used on this sheet
};

}  // namespace

std::unique_ptr<LayoutPainter> layoutPainterFor(PageSurface& surface, const PrintOptions& options) {
    switch (options.layout) {
    case PrintLayout::PhoneList:
        return std::make_unique<PhoneListPages>(surface, options);
    case PrintLayout::IndexCards:
        return std::make_unique<IndexCardPages>(surface, options);
    case PrintLayout::Labels:
        return std::make_unique<LabelSheets>(surface, options);
    case PrintLayout::Cards:
        // Cards, like any value no case names, gets the flowing layout.
        break;
    }
    return std::make_unique<CardsFlow>(surface, options);
}

}  // namespace quiddex
