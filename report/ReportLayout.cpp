/*
 * Lays a report out as a list of blocks, each a height in points and a function that paints it,
 * and writes them to a PDF page by page. title(), fields(), table() and the others measure their
 * text at once against a 72-dpi image and append blocks; pageBreak() and keepWithNext mark where
 * pages break. paginate() places each block on a page from the heights alone, and write() then
 * calls the paint functions at those places, adding a footer to each page.
 */
#include "report/ReportLayout.h"

#include "common/OutputFile.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quorvane {

namespace {

// The PDF is drawn at 72 dots per inch: one unit is one point.
constexpr int PointsPerInch = 72;
// Margins in points; blocks run from MarginTop down to the page height less MarginBottom, and the
// footer sits FooterFromBottom points above the page's foot.
constexpr double MarginLeft = 56, MarginRight = 56, MarginTop = 50, MarginBottom = 64;
constexpr double FooterFromBottom = 34;
const QColor Grey(100, 100, 100);
const QColor Rule(190, 190, 190);
const QColor Shade(243, 245, 248);
constexpr double CellPadding = 3;

// A device at 72 dots per inch to measure text in points.
const QPaintDevice &measuringDevice()
{
    static QImage image = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        // 72 dots per inch is 72 / 0.0254 ≈ 2835 dots per metre, the unit QImage takes.
        const int dotsPerMeter = qRound(PointsPerInch / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

} // namespace

ReportLayout::ReportLayout(QPageSize::PageSizeId paper, const QString &footerLeft)
    : m_paper(paper), m_footerLeft(footerLeft)
{
}

QFont ReportLayout::font(double points, bool bold)
{
    // The style hint lets another sans serif stand in when the named family is missing.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setKerning(true);
    // Design metrics on every device: text measured for the layout takes the same room in the PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double ReportLayout::contentWidth() const
{
    // A4 is about 595 points wide, so its content is about 483 points.
    return m_paper.size(QPageSize::Point).width() - MarginLeft - MarginRight;
}

double ReportLayout::textHeight(const QString &text, const QFont &f, double width) const
{
    const QFontMetricsF metrics(f, const_cast<QPaintDevice *>(&measuringDevice()));
    // A box a million points high never cuts the text off, so the height is that of all its
    // wrapped lines; an empty text still counts one line.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::max(box.height(), metrics.height());
}

void ReportLayout::title(const QString &text, const QString &subtitle)
{
    const double width = contentWidth();
    const QFont big = font(18, true), small = font(10);
    const double titleHeight = textHeight(text, big, width);
    const double subtitleHeight = subtitle.isEmpty() ? 0 : textHeight(subtitle, small, width);
    // The block is both text heights plus 12 points; the rule is drawn 3 points above its bottom.
    drawing(titleHeight + subtitleHeight + 12, [=](QPainter &p, const QRectF &r) {
        p.setFont(big);
        p.setPen(Qt::black);
        p.drawText(QRectF(r.left(), r.top(), width, titleHeight), Qt::TextWordWrap | Qt::AlignLeft, text);
        p.setFont(small);
        p.setPen(Grey);
        p.drawText(QRectF(r.left(), r.top() + titleHeight + 2, width, subtitleHeight),
                   Qt::TextWordWrap | Qt::AlignLeft, subtitle);
        p.setPen(QPen(QColor(40, 60, 90), 1.5));
        p.drawLine(QPointF(r.left(), r.bottom() - 3), QPointF(r.right(), r.bottom() - 3));
    });
}

void ReportLayout::heading(const QString &text)
{
    const QFont f = font(12, true);
    const double h = textHeight(text, f, contentWidth());
    Block block;
    // 8 points above the text and 6 below, with the rule 2 points up from the bottom.
    block.height = h + 14;
    block.paint = [=](QPainter &p, const QRectF &r) {
        p.setFont(f);
        p.setPen(QColor(25, 45, 80));
        p.drawText(QRectF(r.left(), r.top() + 8, r.width(), h), Qt::AlignLeft | Qt::TextWordWrap, text);
        p.setPen(QPen(Rule, 0.6));
        p.drawLine(QPointF(r.left(), r.bottom() - 2), QPointF(r.right(), r.bottom() - 2));
    };
    // keepWithNext makes paginate() carry a heading near a page's foot onto the next page with the
    // block after it.
    block.breakBefore = m_breakNext;
    block.keepWithNext = true;
    m_breakNext = false;
    m_blocks.push_back(std::move(block));
}

void ReportLayout::fields(const std::vector<std::pair<QString, QString>> &pairs, int columns)
{
    const double width = contentWidth();
    const double gap = 14;
    // 483 points in two columns with the 14-point gap gives (483 − 14) / 2 = 234.5 each.
    const double columnWidth = (width - gap * (columns - 1)) / columns;
    const QFont labelFont = font(8.5, true), valueFont = font(9.5);
    const QFontMetricsF labelMetrics(labelFont, const_cast<QPaintDevice *>(&measuringDevice()));
    double labelWidth = 0;
    for (const auto &[label, value] : pairs)
        labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(label));
    // The label column is the widest label plus 8, but at most 45% of a column; a longer label
    // wraps in a box 6 points narrower.
    labelWidth = std::min(labelWidth + 8, columnWidth * 0.45);
    const double valueWidth = columnWidth - labelWidth;
    // Each row of `columns` pairs is one block, as tall as its tallest wrapped label or value; the
    // last row may be short.
    for (size_t i = 0; i < pairs.size(); i += size_t(columns)) {
        std::vector<std::pair<QString, QString>> row(
            pairs.begin() + qsizetype(i), pairs.begin() + qsizetype(std::min(pairs.size(), i + columns)));
        double h = 0;
        for (const auto &[label, value] : row)
            h = std::max(
                {h, textHeight(value, valueFont, valueWidth), textHeight(label, labelFont, labelWidth - 6)});
        // Captured by value: the block is painted in write(), after this method's locals are gone.
        drawing(h + 3, [=](QPainter &p, const QRectF &r) {
            for (size_t c = 0; c < row.size(); ++c) {
                const double left = r.left() + double(c) * (columnWidth + gap);
                p.setFont(labelFont);
                p.setPen(Grey);
                p.drawText(QRectF(left, r.top() + 1, labelWidth - 6, h), Qt::AlignLeft | Qt::TextWordWrap,
                           row[c].first);
                p.setFont(valueFont);
                p.setPen(Qt::black);
                p.drawText(QRectF(left + labelWidth, r.top(), valueWidth, h),
                           Qt::AlignLeft | Qt::TextWordWrap, row[c].second);
            }
        });
    }
}

void ReportLayout::paragraph(const QString &text, double points, bool bold, QColor colour)
{
    const QFont f = font(points, bold);
    const double width = contentWidth();
    const double h = textHeight(text, f, width);
    drawing(h + 3, [=](QPainter &p, const QRectF &r) {
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(r.left(), r.top(), width, h), Qt::AlignLeft | Qt::TextWordWrap, text);
    });
}

void ReportLayout::space(double points)
{
    // An empty drawing of the given height; it still takes a pending page break.
    drawing(points, [](QPainter &, const QRectF &) {});
}

namespace {

// The widest piece of `text` a line cannot be broken in.
double widestWord(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0;
    // Only spaces divide words here, so "12.5 m/s" gives "12.5" and "m/s".
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Widths near the asked ones that give every column at least `target`: what a
// column has beyond its target is shared out to those below theirs. Empty when
// the targets do not fit in `total`.
std::vector<double> fitColumns(const std::vector<double> &asked, const std::vector<double> &target)
{
    double need = 0, spare = 0;
    for (size_t c = 0; c < asked.size(); ++c) {
        need += std::max(0.0, target[c] - asked[c]);
        spare += std::max(0.0, asked[c] - target[c]);
    }
    // The small tolerance lets an exact fit pass despite rounding.
    if (need > spare + 1e-9)
        return {};
    std::vector<double> widths(asked.size());
    // A column below its target gets the target; one above gives up its excess in proportion.
    // Asked 100 and 100 with targets 120 and 60: need 20, spare 40, widths 120 and 100 − 40 × 20 /
    // 40 = 80.
    for (size_t c = 0; c < asked.size(); ++c)
        widths[c] = asked[c] < target[c]
                        ? target[c]
                        : asked[c] - (spare > 0 ? (asked[c] - target[c]) * need / spare : 0.0);
    return widths;
}

} // namespace

void ReportLayout::table(const std::vector<double> &widths, const std::vector<Cell> &header,
                         const std::vector<std::vector<Cell>> &rows)
{
    const double width = contentWidth();
    const size_t columns = widths.size();
    std::vector<double> asked;
    asked.reserve(columns);
    for (double w : widths)
        asked.push_back(w * width);
    // Columns as wide as their widest text, measured in the fonts it is drawn in:
    // the whole text on one line where the page has room, else every word whole
    // (a number is one word), else in a smaller type. A cut number would be read
    // as another.
    QFont headerFont, cellFont;
    std::vector<double> columnWidths;
    // Tries 9-point cells with headers half a point smaller, then smaller by half points down to
    // 6, stopping at the first size whose columns fit.
    for (double points = 9; points >= 6 && columnWidths.empty(); points -= 0.5) {
        headerFont = font(points - 0.5, true);
        cellFont = font(points);
        const QFontMetricsF headerMetrics(headerFont, const_cast<QPaintDevice *>(&measuringDevice()));
        const QFontMetricsF cellMetrics(cellFont, const_cast<QPaintDevice *>(&measuringDevice()));
        // A point to spare: text is placed on the page's grid, not exactly where measured.
        const double frame = 2 * CellPadding + 1;
        std::vector<double> whole(columns, frame), words(columns, frame);
        auto measure = [&](const std::vector<Cell> &cells, const QFontMetricsF &metrics) {
            for (size_t c = 0; c < cells.size() && c < columns; ++c) {
                whole[c] = std::max(whole[c], metrics.horizontalAdvance(cells[c].text) + frame);
                words[c] = std::max(words[c], widestWord(metrics, cells[c].text) + frame);
            }
        };
        measure(header, headerMetrics);
        for (const std::vector<Cell> &row : rows)
            measure(row, cellMetrics);
        // Every text whole on one line is tried first, then every word whole with lines broken
        // between words.
        columnWidths = fitColumns(asked, whole);
        if (columnWidths.empty())
            columnWidths = fitColumns(asked, words);
        // Only at 6 points, the last size the loop tries, does this run; it scales the word widths
        // to add up to the content width.
        if (columnWidths.empty() && points - 0.5 < 6) {
            // Nothing fits even in the smallest type: the widest words, shared out to the page.
            double sum = 0;
            for (double w : words)
                sum += w;
            for (double w : words)
                columnWidths.push_back(w * width / sum);
        }
    }
    // A row is as tall as its tallest wrapped cell plus padding above and below; cells beyond the
    // column widths are not drawn.
    auto rowBlock = [=, this](const std::vector<Cell> &cells, const QFont &f, bool isHeader, bool shaded) {
        double h = 0;
        for (size_t c = 0; c < cells.size() && c < columnWidths.size(); ++c)
            h = std::max(h, textHeight(cells[c].text, f, columnWidths[c] - 2 * CellPadding));
        h += 2 * CellPadding;
        Block block;
        block.height = h;
        block.paint = [=](QPainter &p, const QRectF &r) {
            if (shaded)
                p.fillRect(QRectF(r.left(), r.top(), r.width(), h), Shade);
            p.setFont(f);
            p.setPen(isHeader ? QColor(25, 45, 80) : QColor(Qt::black));
            double left = r.left();
            for (size_t c = 0; c < cells.size() && c < columnWidths.size(); ++c) {
                p.drawText(QRectF(left + CellPadding, r.top() + CellPadding,
                                  columnWidths[c] - 2 * CellPadding, h - 2 * CellPadding),
                           cells[c].alignment | Qt::AlignTop | Qt::TextWordWrap, cells[c].text);
                left += columnWidths[c];
            }
            if (isHeader) {
                p.setPen(QPen(QColor(25, 45, 80), 0.8));
                p.drawLine(QPointF(r.left(), r.top() + h), QPointF(r.right(), r.top() + h));
            }
        };
        return block;
    };
    Block head = rowBlock(header, headerFont, true, false);
    head.breakBefore = m_breakNext;
    m_breakNext = false;
    // Each row block records this index, so paginate() repeats the header at the top of every page
    // the table goes on to.
    const int headerIndex = int(m_blocks.size());
    m_blocks.push_back(head);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every second body row is shaded, starting with the second.
        Block row = rowBlock(rows[i], cellFont, false, i % 2 == 1);
        row.repeatHeader = headerIndex;
        m_blocks.push_back(std::move(row));
    }
}

void ReportLayout::drawing(double height, std::function<void(QPainter &, const QRectF &)> paint)
{
    Block block;
    block.height = height;
    block.paint = std::move(paint);
    // A break asked for with pageBreak() goes to the next block added, of whatever kind, and is
    // then cleared.
    block.breakBefore = m_breakNext;
    m_breakNext = false;
    m_blocks.push_back(std::move(block));
}

void ReportLayout::pageBreak()
{
    m_breakNext = true;
}

std::vector<ReportLayout::Placed> ReportLayout::paginate() const
{
    const double pageHeight = m_paper.size(QPageSize::Point).height();
    const double bottom = pageHeight - MarginBottom;
    std::vector<Placed> placed;
    int page = 0;
    double y = MarginTop;
    auto newPage = [&] {
        ++page;
        y = MarginTop;
    };
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block &b = m_blocks[i];
        // A heading or a table's header row goes to the next page with the block after it.
        double needed = b.height;
        // A block kept with its next, or a table header before its first row, needs room for both,
        // so it moves to a new page together with that block.
        if (i + 1 < m_blocks.size() && (b.keepWithNext || m_blocks[i + 1].repeatHeader == int(i)))
            needed += m_blocks[i + 1].height;
        // The y > MarginTop test keeps a block taller than a page, or a break asked for at a
        // page's top, from making an empty page.
        if ((b.breakBefore && y > MarginTop) || (y + needed > bottom && y > MarginTop)) {
            newPage();
            // A table row that starts a page gets its header placed again above it.
            if (b.repeatHeader >= 0) {
                placed.push_back({b.repeatHeader, page, y});
                y += m_blocks[size_t(b.repeatHeader)].height;
            }
        }
        placed.push_back({int(i), page, y});
        y += b.height;
    }
    return placed;
}

int ReportLayout::pageCount() const
{
    const std::vector<Placed> placed = paginate();
    // No blocks still makes one page, which write() fills with the footer alone.
    return placed.empty() ? 1 : placed.back().page + 1;
}

bool ReportLayout::write(const QString &path, const QString &documentTitle, QString *problem) const
{
    const std::vector<Placed> placed = paginate();
    // Counted before drawing, for the "page N of M" in each footer.
    const int pages = placed.empty() ? 1 : placed.back().page + 1;
    // Written beside and renamed at the end (a device is written in place).
    OutputFile file(path);
    if (!file.open()) {
        *problem = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file.device());
        // At 72 dots per inch with no margins, painter units are the layout's points, measured
        // from the paper's corner.
        pdf.setResolution(PointsPerInch);
        pdf.setPageSize(m_paper);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(documentTitle);
        pdf.setCreator(QStringLiteral("Quorvane"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancel();
            *problem = QStringLiteral("the PDF document could not be started");
            return false;
        }
        const QSizeF size = m_paper.size(QPageSize::Point);
        const double width = size.width() - MarginLeft - MarginRight;
        auto footer = [&](int page) {
            const QFont f = font(7.5);
            painter.setFont(f);
            painter.setPen(Grey);
            const double y = size.height() - FooterFromBottom;
            painter.setPen(QPen(Rule, 0.5));
            painter.drawLine(QPointF(MarginLeft, y - 4), QPointF(MarginLeft + width, y - 4));
            painter.setPen(Grey);
            const QRectF line(MarginLeft, y, width, 12);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, m_footerLeft);
            painter.drawText(line, Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("page %1 of %2").arg(page + 1).arg(pages));
        };
        int page = 0;
        // The first page's footer is drawn before any block; each later page gets its own as
        // newPage() opens it.
        footer(0);
        for (const Placed &p : placed) {
            while (page < p.page) {
                pdf.newPage();
                ++page;
                footer(page);
            }
            const Block &b = m_blocks[size_t(p.block)];
            // save and restore keep one block's font and pen from reaching the next.
            painter.save();
            b.paint(painter, QRectF(MarginLeft, p.top, width, b.height));
            painter.restore();
        }
        // end() finishes the PDF; when it fails the file's error is used if there is one.
        if (!painter.end()) {
            file.cancel();
            *problem = file.errorString().isEmpty() ? QStringLiteral("the PDF document could not be finished")
                                                    : file.errorString();
            return false;
        }
    }
    // The PDF writer is destroyed at the close of the block above, before the file is committed.
    if (!file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

} // namespace quorvane
