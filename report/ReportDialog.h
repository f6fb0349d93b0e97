#pragma once
// The plot window's report dialog: the project fields (those that stay the
// same from point to point pre-filled from the last report), the date of the
// file's first line, the limits, the design value and tolerance with the unit
// they are in, and the paper. OK only with values that can be used;
// what is wrong is said in the dialog.

#include "report/ReportDetails.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvane {

struct ReportRequest {
    ReportDetails details;
    std::optional<QDate> date;
    std::optional<double> upper, lower;
    std::optional<QString> unit; // of the limits and the design value; the first unit when not given
    QString output;              // the PDF to write
};

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    // `units`: the units of the range, the first proposed for the limits and the design value.
    ReportDialog(const ReportRequest &initial, const QStringList &units = {}, QWidget *parent = nullptr);

    // The values, once accepted.
    ReportRequest request() const { return m_request; }

    void accept() override;

private:
    std::optional<ReportRequest> read(QString &problem) const;

    std::vector<std::pair<QLineEdit *, QString ReportDetails::*>> m_texts;
    QPlainTextEdit *m_notes;
    QLineEdit *m_date, *m_upper, *m_lower, *m_design, *m_tolerance;
    QComboBox *m_paper, *m_unit;
    QLabel *m_problem;
    ReportRequest m_request;
};

} // namespace quorvane
