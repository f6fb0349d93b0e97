#pragma once
// What the file viewer shows, without widgets: the viewed file, its block table
// (where each block starts, how many lines it holds), the rows of the current
// block from the start column, the counters, the record under the list and the
// 17 whole lines behind the rows in view that sideways scrolling works from.
// The window calls one method per user action and then shows the state; a
// method that fails returns the message to show. The file is never held: every
// action reads forward from a block's remembered start.

#include "viewer/BlockReader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quorvane {

class BlockView {
public:
    // At most 199 blocks can be shown: the table must hold the start of the block
    // after the current one.
    static constexpr int MaxBlocks = 199;
    // Lines per block in the program: 199 blocks hold 1,990,000 lines, more than
    // three weeks of one-second samples, while a block stays quick to list.
    static constexpr int ProgramBlockLines = 10000;
    // Rows the list shows at a time, and whole lines kept for sideways scrolling.
    static constexpr int RowsInView = 17;
    // Longest record (with CR LF) the viewer shows after Open.
    static constexpr qint64 RecordCharsLimit = 255;

    struct Counters {
        qint64 blocksRead = 0;
        qint64 recordsRead = 0;
        qint64 charsPerRecord = 0;
        qint64 currentBlock = 0;
        qint64 selectedRecord = 0;
        bool operator==(const Counters &) const = default;
    };

    explicit BlockView(int blockLines = ProgramBlockLines);

    int blockLines() const { return m_blockLines; }

    // Open, first half: forgets the previous file's blocks and rows and hides the
    // paging buttons. The window sets its scroll bar to 1 without a refresh.
    void beginOpen(const QString &path);
    // Open, second half: reads block 1 and, when it can be shown, sets the
    // counters, the scroll range and the buttons.
    std::optional<ViewNotice> readFirstBlock();

    // The paging buttons: 0 "Preivous Block", 1 "More Blocks...". True when a
    // block was read into the rows (the window then marks row 0).
    struct PageResult {
        bool loaded = false;
        std::optional<ViewNotice> notice;
    };
    PageResult page(int index);

    // The scroll bar moved to `value` while `topRow` is the list's top row:
    // returns the rows that now show another text (indices into rows()).
    struct Shift {
        QList<int> changedRows;
        std::optional<ViewNotice> notice;
    };
    Shift scrollTo(int value, int topRow);

    // A click on a row. `currentRow` is the list's current row, -1 when none.
    // `realigned` tells the window the rows were refilled (put `topRow` back at
    // the top, no row is current any more).
    struct ClickResult {
        bool realigned = false;
        std::optional<ViewNotice> notice;
    };
    ClickResult click(int currentRow, int topRow, int scrollValue);

    // State shown by the window.
    const QString &fileName() const { return m_fileName; }
    const QStringList &rows() const { return m_rows; }
    const QString &recordText() const { return m_recordText; }
    const Counters &counters() const { return m_counters; }
    bool previousVisible() const { return m_previousVisible; }
    bool moreVisible() const { return m_moreVisible; }
    // The scroll bar's maximum; the bar is shown only when it is above 0.
    qint64 scrollMaximum() const { return m_scrollMaximum; }
    bool scrollVisible() const { return m_scrollMaximum > 0; }

    // The block table and the rest of the state, for tests and the print window.
    qint64 blockStart(int block) const { return m_blockStart.at(std::size_t(block)); }
    qint64 blockRecords(int block) const { return m_blockRecords.at(std::size_t(block)); }
    int currentBlock() const { return m_currentBlock; }
    int startColumn() const { return m_startColumn; }
    int alignedColumn() const { return m_alignedColumn; }
    qint64 recordChars() const { return m_recordChars; }
    qint64 fileLength() const { return m_fileLength; }
    int cachedTopIndex() const { return m_cachedTopIndex; }
    bool newBlockLoaded() const { return m_newBlockLoaded; }
    const QStringList &visibleLines() const { return m_visibleLines; }

private:
    qint64 recordsBefore(int block) const;
    void showPagingButtons();

    int m_blockLines;
    QString m_fileName;
    std::array<qint64, MaxBlocks + 2> m_blockStart{};
    std::array<qint64, MaxBlocks + 2> m_blockRecords{};
    int m_currentBlock = 1;
    int m_startColumn = 1;
    int m_alignedColumn = 1;
    qint64 m_recordChars = 0;
    qint64 m_fileLength = 0;
    int m_cachedTopIndex = 0;
    bool m_newBlockLoaded = false;
    QStringList m_visibleLines;

    QStringList m_rows;
    QString m_recordText;
    Counters m_counters;
    bool m_previousVisible = false;
    bool m_moreVisible = false;
    qint64 m_scrollMaximum = 0;
};

} // namespace quorvane
