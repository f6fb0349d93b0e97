#pragma once
// Lays a report out on pages and writes it as a PDF: blocks of known height
// flow down the pages, a table's header row is repeated on a page it goes on
// to, and every page gets the footer with "page N of M". Sizes are in points.
// A report of another kind (a traverse) adds its own blocks the same way.

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QRectF;
class QPaintDevice;

namespace quorvane {

class ReportLayout {
public:
    struct Cell {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;

        static Cell left(const QString &text) { return {text, Qt::AlignLeft}; }
        static Cell right(const QString &text) { return {text, Qt::AlignRight}; }
    };

    ReportLayout(QPageSize::PageSizeId paper, const QString &footerLeft);

    double contentWidth() const;

    // The fonts of the document's type hierarchy.
    static QFont font(double points, bool bold = false);

    void title(const QString &text, const QString &subtitle);
    void heading(const QString &text);
    // Label and value pairs in two columns; values wrap, nothing is cut.
    void fields(const std::vector<std::pair<QString, QString>> &pairs, int columns = 2);
    void paragraph(const QString &text, double points = 9.5, bool bold = false,
                   QColor colour = QColor(0, 0, 0));
    void space(double points);
    // A table: column widths as fractions of the content width; the header row is
    // repeated on every page the table reaches.
    void table(const std::vector<double> &widths, const std::vector<Cell> &header,
               const std::vector<std::vector<Cell>> &rows);
    // A block drawn by the caller into a rectangle of the content width.
    void drawing(double height, std::function<void(QPainter &, const QRectF &)> paint);
    // The next block starts a new page.
    void pageBreak();

    // Writes the PDF to `path`, replacing it only when the whole document was
    // written. False with the reason in `problem`.
    bool write(const QString &path, const QString &documentTitle, QString *problem) const;
    int pageCount() const;

private:
    struct Block {
        double height = 0;
        std::function<void(QPainter &, const QRectF &)> paint;
        bool breakBefore = false;
        bool keepWithNext = false;
        int repeatHeader = -1; // index of the header block to repeat on a new page
    };
    struct Placed {
        int block;
        int page;
        double top;
    };
    std::vector<Placed> paginate() const;
    double textHeight(const QString &text, const QFont &font, double width) const;

    QPageSize m_paper;
    QString m_footerLeft;
    std::vector<Block> m_blocks;
    bool m_breakNext = false;
};

} // namespace quorvane
