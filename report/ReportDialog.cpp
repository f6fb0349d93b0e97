/*
 * Builds the report dialog as a form of line edits, a notes box and two combo boxes, all filled
 * from a ReportRequest, and turns the edits back into a request only when they pass its checks.
 * The plain text fields go through a table of member pointers kept in m_texts, so the constructor
 * and read() stay in step. accept() calls read(); on failure the message shows in a red label
 * under the form and the dialog stays open, on success the request is stored in m_request for
 * request().
 */
#include "report/ReportDialog.h"

#include "common/NumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An unset value shows as an empty field, which readNumber reads back as unset.
QString numberOrEmpty(const std::optional<double> &value)
{
    return value ? generalNumber(*value) : QString();
}

// An empty text is no value; anything else must be a number with a decimal point.
bool readNumber(const QLineEdit *edit, std::optional<double> &value)
{
    // Accepts digits with at most one point and an optional sign, such as "-2.5", "3." or ".5"; an
    // exponent as in "1e3" or a comma as in "2,5" fails the match.
    static const QRegularExpression real(QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        value.reset();
        return true;
    }
    if (!real.match(text).hasMatch())
        return false;
    value = text.toDouble();
    return true;
}

} // namespace

ReportDialog::ReportDialog(const ReportRequest &initial, const QStringList &units, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report"));
    auto *form = new QFormLayout;
    // The & in each label makes the letter after it the field's keyboard shortcut in the form.
    auto line = [&](const char *name, const QString &label, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1StringView(name));
        form->addRow(label, edit);
        return edit;
    };
    const std::tuple<const char *, const char *, QString ReportDetails::*> texts[] = {
        {"title", "&Title:", &ReportDetails::title},
        {"project", "&Project:", &ReportDetails::project},
        {"location", "&Location:", &ReportDetails::location},
        {"point", "&Duct or point:", &ReportDetails::point},
        {"instrument", "&Instrument:", &ReportDetails::instrument},
        {"serial", "&Serial number:", &ReportDetails::serial},
        {"calibrated", "&Calibrated:", &ReportDetails::calibrated},
        {"operator", "&Operator:", &ReportDetails::operatorName},
    };
    // Each edit is paired with the member it was filled from, which is where read() writes its
    // text back.
    for (const auto &[name, label, member] : texts)
        m_texts.emplace_back(line(name, QString::fromLatin1(label), initial.details.*member), member);
    m_notes = new QPlainTextEdit(initial.details.notes, this);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setTabChangesFocus(true);
    // Three lines of text high plus a fixed 12 pixels; Tab moves on to the next field instead of
    // typing a tab.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(QStringLiteral("&Notes:"), m_notes);
    // Shown as ISO text, such as 2026-03-01; no date leaves the field empty so the placeholder
    // shows.
    m_date = line("date", QStringLiteral("Date of the &first line:"),
                  initial.date ? initial.date->toString(Qt::ISODate) : QString());
    const QString dateHint = QStringLiteral("YYYY-MM-DD, or empty: date not recorded");
    m_date->setPlaceholderText(dateHint);
    m_date->setToolTip(dateHint);
    // Wide enough for the whole hint: a form gives a field no more than its size hint at first.
    {
        QStyleOptionFrame option;
        option.initFrom(m_date);
        option.lineWidth = m_date->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_date);
        const QFontMetrics metrics(m_date->font());
        // The line edit keeps 2 pixels either side of its text.
        const QSize text(metrics.horizontalAdvance(dateHint) + 2 * 2 + 2, metrics.height());
        m_date->setMinimumWidth(
            m_date->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_date).width());
    }
    m_upper = line("upper", QStringLiteral("&Upper limit:"), numberOrEmpty(initial.upper));
    m_lower = line("lower", QStringLiteral("Lo&wer limit:"), numberOrEmpty(initial.lower));
    m_design = line("design", QStringLiteral("D&esign value:"), numberOrEmpty(initial.details.design));
    m_tolerance =
        line("tolerance", QStringLiteral("Tole&rance (%):"), numberOrEmpty(initial.details.tolerance));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    // Each item keeps the unit itself as its data; an empty unit is shown as "(no unit)", but its
    // data is still the empty string.
    for (const QString &unit : units)
        m_unit->addItem(unit.isEmpty() ? QStringLiteral("(no unit)") : unit, unit);
    // With no units the single item has no data, so read() leaves the unit unset and the first
    // unit is used.
    if (units.isEmpty())
        m_unit->addItem(QStringLiteral("the first unit of the file"));
    // A unit not among `units` leaves the first item chosen.
    if (initial.unit && units.contains(*initial.unit))
        m_unit->setCurrentIndex(int(units.indexOf(*initial.unit)));
    m_unit->setToolTip(QStringLiteral("The unit the limits and the design value are in; the rows of other "
                                      "units get no verdict."));
    form->addRow(QStringLiteral("Unit of li&mits and design:"), m_unit);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
    // Index 0 is A4 and 1 Letter; read() maps them back the same way, so any other paper size
    // comes back as A4.
    m_paper->setCurrentIndex(initial.details.paper == QPageSize::Letter ? 1 : 0);
    form->addRow(QStringLiteral("P&aper:"), m_paper);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportDialog::reject);
    // The whole form where the screen has room for it, else scrolled: at a
    // large scale a small screen would cut off the last fields and the buttons.
    auto *fields = new QWidget;
    fields->setLayout(form);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(fields);
    // The room is the available height of the screen the dialog opens on, less the buttons and
    // four text lines for the title bar and margins; without a screen it is the form's own height,
    // so nothing scrolls.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int titleAndMargins = 4 * fontMetrics().height();
    const int room =
        screen ? screen->availableGeometry().height() - buttons->sizeHint().height() - titleAndMargins
               : fields->sizeHint().height();
    // The whole form where it fits, never less than six text lines: a 900-pixel form with 600
    // pixels of room and 16-pixel lines gets max(600, 96) = 600.
    scroll->setMinimumHeight(
        std::min(fields->sizeHint().height(), std::max(room, 6 * fontMetrics().height())));
    // Room is kept for a vertical scroll bar, since the horizontal one is off.
    scroll->setMinimumWidth(fields->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    // Kept as the base of read(), so fields the dialog does not show, such as output, pass through
    // unchanged.
    m_request = initial;
}

std::optional<ReportRequest> ReportDialog::read(QString &problem) const
{
    // Built on a copy, so a failed check leaves m_request as it was.
    ReportRequest r = m_request;
    for (const auto &[edit, member] : m_texts)
        r.details.*member = edit->text();
    r.details.notes = m_notes->toPlainText();
    r.details.paper = m_paper->currentIndex() == 1 ? QPageSize::Letter : QPageSize::A4;
    r.unit.reset();
    if (m_unit->currentData().isValid())
        r.unit = m_unit->currentData().toString();
    const QString dateText = m_date->text().trimmed();
    r.date.reset();
    if (!dateText.isEmpty()) {
        const QDate date = QDate::fromString(dateText, Qt::ISODate);
        // Only exactly ten characters are taken, so a longer text that still parses as a date is
        // refused.
        if (!date.isValid() || dateText.size() != 10) {
            problem =
                QStringLiteral("The date of the first line is not a date YYYY-MM-DD (such as 2026-03-01).");
            return std::nullopt;
        }
        r.date = date;
    }
    const std::pair<QLineEdit *, std::optional<double> *> numbers[] = {{m_upper, &r.upper},
                                                                       {m_lower, &r.lower},
                                                                       {m_design, &r.details.design},
                                                                       {m_tolerance, &r.details.tolerance}};
    // The first field that fails stops the checks, and the message quotes its text.
    for (const auto &[edit, value] : numbers) {
        if (!readNumber(edit, *value)) {
            problem = QStringLiteral("'%1' is not a number: write it with a decimal point, such as 2.5.")
                          .arg(edit->text().trimmed());
            return std::nullopt;
        }
    }
    // Equal limits pass; only a lower limit above the upper one is refused.
    if (r.upper && r.lower && *r.lower > *r.upper) {
        problem = QStringLiteral("The lower limit is above the upper limit.");
        return std::nullopt;
    }
    if (r.details.design.has_value() != r.details.tolerance.has_value()) {
        problem = QStringLiteral("Give the design value and the tolerance together, or neither.");
        return std::nullopt;
    }
    // A tolerance of exactly 0 is allowed; only a negative one is refused.
    if ((r.details.design && *r.details.design == 0) || (r.details.tolerance && *r.details.tolerance < 0)) {
        problem =
            QStringLiteral("The design value cannot be 0, and the tolerance is a percentage of 0 or more.");
        return std::nullopt;
    }
    return r;
}

void ReportDialog::accept()
{
    QString problem;
    const std::optional<ReportRequest> r = read(problem);
    // On failure the dialog stays open with the reason shown, and m_request keeps its last
    // accepted values.
    if (!r) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    m_request = *r;
    QDialog::accept();
}

} // namespace quorvane
