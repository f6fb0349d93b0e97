/*
 * Builds the traverse window and relays its buttons, keys and table to a TraverseSession that runs
 * the traverse; the window asks the session and shows what it reports. Plan or Open starts a
 * traverse in the session, and its begun signal rebuilds the table. Its changed signal runs
 * refresh, which sets which buttons work, refills every row, highlights the current point, redraws
 * the duct and recomputes the result text. A take starts in startTake; the session's progressed
 * signals move the bar until pointTaken or takeFailed. Taken, skipped and typed points all pass
 * through pointDone, which saves the result once no point is current and nothing is unsaved.
 */
#include "traverse/ui/TraverseWindow.h"

#include "platform/Dialogs.h"
#include "session/LiveSession.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseResult.h"
#include "traverse/VelocityUnits.h"
#include "traverse/ui/DuctView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

// The table's column order: these values index both the headers set in the constructor and the
// cells fillRow writes, so the two must change together.
enum Column {
    LineColumn,
    PointColumn,
    DepthColumn,
    VelocityColumn,
    SpreadColumn,
    SamplesColumn,
    StateColumn
};

// The window's caption, the prefix of the caption once a file is in use (such as "Traverse -
// north.csv"), and the title of the typed-value box.
const QString Title = QStringLiteral("Traverse");

// Accepts a comma as the decimal mark and ignores surrounding spaces: " 2,5 " gives 2.5, and
// "1,500" gives 1.5, not 1500. Text that does not parse, or parses to an infinite or NaN value,
// gives nullopt, and each caller turns that into its own message.
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// Qt::Window makes this a top-level window even though it has a parent. m_run is built on the same
// live session the window watches; m_session is declared before m_run, so it is bound first.
TraverseWindow::TraverseWindow(LiveSession &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session), m_dialogs(dialogs), m_run(session)
{
    setWindowTitle(Title);
    setObjectName(QStringLiteral("TraverseWindow"));

    // m_form is kept so that the Space, Return and Enter shortcuts can tell when the focus is
    // inside the form.
    auto *form = new QGroupBox(QStringLiteral("Duct and method"), this);
    m_form = form;
    buildForm(form);

    // Seven columns, one for each Column value; rows are added only when a traverse begins.
    m_table = new QTableWidget(0, 7, this);
    m_table->setObjectName(QStringLiteral("Points"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Line"), QStringLiteral("Point"), QStringLiteral("Depth"), QStringLiteral("Velocity"),
         QStringLiteral("Spread"), QStringLiteral("Samples"), QStringLiteral("State")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // Tab leaves the table for the buttons; the arrow keys choose the point.
    m_table->setTabKeyNavigation(false);
    // Columns fit their contents, so a long depth or velocity text widens its column instead of
    // being cut.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A row chosen by the mouse or the arrow keys is the point Space takes.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { selectPoint(row); });

    m_drawing = new DuctView(this);
    m_drawing->setObjectName(QStringLiteral("Drawing"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("Result"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_result->setMinimumWidth(300);

    m_meter = new QLabel(this);
    m_meter->setObjectName(QStringLiteral("Meter"));
    QFont meterFont = m_meter->font();
    meterFont.setPointSize(meterFont.pointSize() + 4);
    meterFont.setBold(true);
    m_meter->setFont(meterFont);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    // The bar counts in thousandths, so that the session's share from 0 to 1 shows finely (see the
    // progressed handler below).
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    // An empty format hides the percentage until the first progress report shows a reading count
    // instead.
    m_progress->setFormat(QString());

    // Makes each action button with its object name; the & in each text sets the button's Alt
    // letter.
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Reached by Tab, but a click leaves the focus where it was (on the table,
        // where Space takes the point).
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    // Take already has T, so "Type a value" uses y, and "Save result" uses v because S belongs to
    // Skip.
    m_takeButton = button("Take", QStringLiteral("&Take (Space)"));
    m_redoButton = button("Redo", QStringLiteral("&Redo"));
    m_skipButton = button("Skip", QStringLiteral("&Skip"));
    m_typeButton = button("TypeValue", QStringLiteral("T&ype a value..."));
    m_finishButton = button("Finish", QStringLiteral("Sa&ve result"));
    connect(m_takeButton, &QPushButton::clicked, this, &TraverseWindow::takePoint);
    connect(m_redoButton, &QPushButton::clicked, this, &TraverseWindow::redoPoint);
    connect(m_skipButton, &QPushButton::clicked, this, &TraverseWindow::skipPoint);
    connect(m_typeButton, &QPushButton::clicked, this, &TraverseWindow::askPointValue);
    connect(m_finishButton, &QPushButton::clicked, this, &TraverseWindow::saveResult);

    // A hand holding a probe presses the big keys. A button reached by Tab takes
    // them as every button does; the form's fields keep them.
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // One shortcut per key, on the whole window. A focused button is clicked instead, so Enter
        // on Skip skips rather than takes. Focus inside the form does nothing here. Anywhere else,
        // or with no focus at all, the key takes the current point.
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            if (auto *pressed = qobject_cast<QAbstractButton *>(focus)) {
                pressed->click();
                return;
            }
            // isAncestorOf covers every field of the form, including the spin boxes' inner
            // editors.
            if (!focus || !m_form->isAncestorOf(focus))
                takePoint();
        });
    }

    // Three columns: the form and the meter on the left; the table, progress bar, buttons and
    // message in the middle, which gets the spare width; the drawing and the result on the right.
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_takeButton, m_redoButton, m_skipButton, m_typeButton, m_finishButton})
        buttons->addWidget(b);
    auto *left = new QVBoxLayout;
    left->addWidget(form);
    left->addWidget(m_meter);
    left->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_table, 1);
    middle->addWidget(m_progress);
    middle->addLayout(buttons);
    middle->addWidget(m_message);
    auto *right = new QVBoxLayout;
    right->addWidget(m_drawing, 1);
    right->addWidget(m_result);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(middle, 1);
    top->addLayout(right);

    // The session reports each step of a run; the window only reacts: begun rebuilds the table,
    // changed refreshes everything, and the take's end and failures update the message line.
    connect(&m_run, &TraverseSession::begun, this, &TraverseWindow::traverseBegun);
    connect(&m_run, &TraverseSession::changed, this, &TraverseWindow::refresh);
    connect(&m_run, &TraverseSession::pointTaken, this, &TraverseWindow::pointTaken);
    connect(&m_run, &TraverseSession::takeFailed, this, &TraverseWindow::takeFailed);
    connect(&m_run, &TraverseSession::saveFailed, this, &TraverseWindow::saveFailed);
    connect(&m_run, &TraverseSession::progressed, this, [this](double share, int samples) {
        // A share of 0.4567 becomes lround(456.7) = 457 out of 1000. The reading count replaces
        // the hidden percentage text.
        m_progress->setValue(int(std::lround(share * 1000)));
        m_progress->setFormat(QStringLiteral("%1 reading(s)").arg(samples));
    });
    // Each new reading rewrites the meter line and may put up or clear the flow-unit warning.
    connect(&m_session, &LiveSession::readingChanged, this, &TraverseWindow::showMeter);

    // These first calls show the meter, the disabled buttons and the placeholder result before any
    // traverse exists.
    resize(1200, 640);
    showMeter();
    refresh();
}

TraverseWindow::~TraverseWindow() = default;

void TraverseWindow::buildForm(QWidget *form)
{
    // Every widget is a child of the form, so focus on any of them counts as "inside the form" for
    // the shortcuts.
    auto *layout = new QFormLayout(form);
    const auto edit = [form](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, form);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto spin = [form](const char *name) {
        auto *s = new QSpinBox(form);
        s->setObjectName(QLatin1String(name));
        // At 0 the spin boxes show the word "default", and 0 goes to makeTraversePlan as the point
        // or line count.
        s->setRange(0, 20);
        s->setSpecialValueText(QStringLiteral("default"));
        return s;
    };
    m_name = edit("DuctName", QString());
    m_shape = new QComboBox(form);
    m_shape->setObjectName(QStringLiteral("Shape"));
    m_shape->addItems({QStringLiteral("round"), QStringLiteral("rectangular")});
    m_width = edit("Width", QString());
    m_height = edit("Height", QString());
    m_unit = new QComboBox(form);
    m_unit->setObjectName(QStringLiteral("Unit"));
    m_unit->addItems({QStringLiteral("mm"), QStringLiteral("in")});
    m_method = new QComboBox(form);
    m_method->setObjectName(QStringLiteral("Method"));
    m_method->addItems({methodTitle(TraverseMethod::LogTchebycheff), methodTitle(TraverseMethod::EqualArea)});
    m_points = spin("PointsPerLine");
    m_lines = spin("Lines");
    // Starting values: offset 0, a dwell of 5 s, a tolerance of 10 %. Name, size and design flow
    // start empty.
    m_offset = edit("Offset", QStringLiteral("0"));
    m_dwell = edit("Dwell", QStringLiteral("5"));
    m_design = edit("Design", QString());
    m_tolerance = edit("Tolerance", QStringLiteral("10"));
    // The width and design-flow rows use label widgets because their text changes with the shape
    // and the unit; the buddy lets the label's Alt letter move the focus to its field.
    m_widthLabel = new QLabel(form);
    m_widthLabel->setBuddy(m_width);
    m_designUnit = new QLabel(form);
    m_designUnit->setBuddy(m_design);

    // Alt and a letter reach every field and button of the window: no two share one.
    layout->addRow(QStringLiteral("&Name"), m_name);
    // The combos' item order matters: index 0 means round and millimetres, index 1 means
    // rectangular and inches. showShape, setupFromForm and showSetup all map indexes this way.
    layout->addRow(QStringLiteral("Sh&ape"), m_shape);
    layout->addRow(m_widthLabel, m_width);
    layout->addRow(QStringLiteral("&Height"), m_height);
    layout->addRow(QStringLiteral("&Unit"), m_unit);
    layout->addRow(QStringLiteral("&Method"), m_method);
    layout->addRow(QStringLiteral("Po&ints per line"), m_points);
    layout->addRow(QStringLiteral("&Lines"), m_lines);
    layout->addRow(QStringLiteral("Port o&ffset"), m_offset);
    layout->addRow(QStringLiteral("Dw&ell (s)"), m_dwell);
    layout->addRow(m_designUnit, m_design);
    layout->addRow(QStringLiteral("Toleran&ce (%)"), m_tolerance);

    auto *plan = new QPushButton(QStringLiteral("&Plan..."), form);
    plan->setObjectName(QStringLiteral("Plan"));
    auto *open = new QPushButton(QStringLiteral("&Open..."), form);
    open->setObjectName(QStringLiteral("Open"));
    auto *row = new QHBoxLayout;
    row->addWidget(plan);
    row->addWidget(open);
    layout->addRow(row);
    connect(plan, &QPushButton::clicked, this, &TraverseWindow::planTraverse);
    connect(open, &QPushButton::clicked, this, &TraverseWindow::openTraverse);
    // Both combos rename the labels; the call below sets their first text, since no index change
    // fires at the start.
    connect(m_shape, &QComboBox::currentIndexChanged, this, &TraverseWindow::showShape);
    connect(m_unit, &QComboBox::currentIndexChanged, this, &TraverseWindow::showShape);
    showShape();
}

void TraverseWindow::showShape()
{
    // Index 0 is "round", the first item added to the shape combo.
    const bool round = m_shape->currentIndex() == 0;
    m_widthLabel->setText(round ? QStringLiteral("&Diameter") : QStringLiteral("&Width (ports)"));
    // A round duct has no height of its own: none is shown greyed.
    if (round)
        m_height->clear();
    // The height field is disabled for a round duct and enabled for a rectangular one; a switch
    // back to rectangular leaves it empty.
    m_height->setEnabled(!round);
    // Inches pair with CFM and millimetres with m3/h, matching the flow unit setupFromForm names
    // in its messages.
    m_designUnit->setText(m_unit->currentIndex() == 1 ? QStringLiteral("Desi&gn flow (CFM)")
                                                      : QStringLiteral("Desi&gn flow (m3/h)"));
}

// Reads the form into a setup and stops at the first bad field, which gets a message box and a
// nullopt result. Checks run in this order: duct size, port offset, the planner's own check,
// dwell, then design flow and tolerance. The plan is made before the dwell is checked, so a bad
// plan is reported first.
std::optional<TraverseSetup> TraverseWindow::setupFromForm()
{
    // Returns std::nullopt, which converts to the empty optional TraverseSetup, so each failed
    // check is one return statement.
    const auto refuse = [this](const QString &text) {
        m_dialogs.messageBox(this, text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return std::nullopt;
    };
    PlanRequest request;
    const bool round = m_shape->currentIndex() == 0;
    request.duct.shape = round ? DuctShape::Round : DuctShape::Rectangular;
    request.duct.unit = m_unit->currentIndex() == 1 ? LengthUnit::Inch : LengthUnit::Millimetre;
    const QString unit = unitName(request.duct.unit);
    const std::optional<double> width = numberIn(m_width->text());
    // A round duct's height is its diameter: a 300 mm round duct becomes width 300 and height 300.
    const std::optional<double> height = round ? width : numberIn(m_height->text());
    // Zero, a negative number and unparsable text are all refused; a bad height on a round duct is
    // impossible because it copies the width.
    if (!width || !height || *width <= 0 || *height <= 0)
        return refuse(
            round ? QStringLiteral("The diameter must be a positive number of %1, such as 300.").arg(unit)
                  : QStringLiteral("The width and height must be positive numbers of %1, such as 600 "
                                   "and 400.")
                        .arg(unit));
    request.duct.width = *width;
    request.duct.height = *height;
    request.method =
        m_method->currentIndex() == 1 ? TraverseMethod::EqualArea : TraverseMethod::LogTchebycheff;
    request.pointsPerLine = m_points->value();
    request.lines = m_lines->value();
    // An empty offset counts as 0; anything else has to parse and be 0 or more.
    const std::optional<double> offset =
        m_offset->text().trimmed().isEmpty() ? 0.0 : numberIn(m_offset->text());
    if (!offset || *offset < 0)
        return refuse(QStringLiteral("The port offset must be 0 or a positive number of %1.").arg(unit));
    request.offset = *offset;
    // makeTraversePlan turns the duct, method, counts and offset into the points; when it cannot,
    // it returns an error text instead of a plan.
    const PlanOutcome outcome = makeTraversePlan(request);
    if (!outcome.plan) {
        QString text = outcome.error;
        // Turns the planner's error into a sentence for the box: capital first letter and a final
        // full stop.
        text[0] = text[0].toUpper();
        return refuse(text + u'.');
    }

    TraverseSetup setup;
    setup.plan = *outcome.plan;
    setup.name = m_name->text().trimmed();
    // The creation time comes from the session's clock, not from the system clock directly.
    setup.created = m_run.now();
    const std::optional<double> dwell = numberIn(m_dwell->text());
    if (!dwell)
        return refuse(QStringLiteral("The dwell time must be a number of seconds, such as 5."));
    // dwellProblem says what is wrong with a dwell that parses; an empty answer means the dwell is
    // accepted.
    if (const QString why = dwellProblem(*dwell); !why.isEmpty())
        return refuse(QStringLiteral("Dwell time: %1.").arg(why));
    setup.dwellSeconds = *dwell;
    const QString flowUnit =
        request.duct.unit == LengthUnit::Inch ? QStringLiteral("CFM") : QStringLiteral("m3/h");
    // Tolerance is read and checked only when a design flow is given; with an empty design field,
    // designFlow and tolerancePercent keep whatever TraverseSetup starts with.
    if (!m_design->text().trimmed().isEmpty()) {
        const std::optional<double> design = numberIn(m_design->text());
        if (!design || *design <= 0)
            return refuse(
                QStringLiteral("The design flow must be a positive number of %1, or empty.").arg(flowUnit));
        setup.designFlow = design;
        const std::optional<double> tolerance = numberIn(m_tolerance->text());
        if (!tolerance || *tolerance < 0)
            return refuse(QStringLiteral("The tolerance must be 0 or a positive percentage."));
        setup.tolerancePercent = *tolerance;
    }
    return setup;
}

// Puts a loaded setup back into the form, with setupFromForm's combo indexes reversed, so a later
// Plan starts from the opened traverse. A count of 0 shows as "default" again.
void TraverseWindow::showSetup(const TraverseSetup &setup)
{
    const TraversePlan &plan = setup.plan;
    m_name->setText(setup.name);
    m_shape->setCurrentIndex(plan.duct.shape == DuctShape::Round ? 0 : 1);
    m_unit->setCurrentIndex(plan.duct.unit == LengthUnit::Inch ? 1 : 0);
    // 'g' with 10 significant digits writes 0.1 as "0.1" and 600 as "600", not a long binary
    // expansion.
    m_width->setText(QString::number(plan.duct.width, 'g', 10));
    m_height->setText(plan.duct.shape == DuctShape::Round ? QString()
                                                          : QString::number(plan.duct.height, 'g', 10));
    m_method->setCurrentIndex(plan.method == TraverseMethod::EqualArea ? 1 : 0);
    m_points->setValue(plan.pointsPerLine);
    m_lines->setValue(plan.lines);
    m_offset->setText(QString::number(plan.offset, 'g', 10));
    m_dwell->setText(QString::number(setup.dwellSeconds, 'g', 10));
    m_design->setText(setup.designFlow ? QString::number(*setup.designFlow, 'g', 10) : QString());
    m_tolerance->setText(QString::number(setup.tolerancePercent, 'g', 10));
}

// Only between takes: builds the setup, asks where to save it, then starts the run in the session
// with that file.
void TraverseWindow::planTraverse()
{
    if (m_run.running())
        return;
    std::optional<TraverseSetup> setup = setupFromForm();
    if (!setup)
        return;
    // The suggested file name is the duct's name plus ".csv", or none when the name is empty.
    const QString file = m_dialogs.saveFileName(
        this, QStringLiteral("Save the traverse as"), QStringLiteral("Traverse files (*.csv);;All files (*)"),
        setup->name.isEmpty() ? QString() : setup->name + QStringLiteral(".csv"));
    if (file.isEmpty())
        return;
    // An unnamed traverse takes the file's name without its last suffix: "north.csv" gives
    // "north", and "a.b.csv" gives "a.b".
    if (setup->name.isEmpty())
        setup->name = QFileInfo(file).completeBaseName();
    // begin writes the new traverse file. When it fails, the run is not started and the box gives
    // the reason.
    const AppendResult written = m_run.begin(Traverse(*setup), file);
    if (!written.ok) {
        m_dialogs.messageBox(this, QStringLiteral("Cannot write the traverse file %1.").arg(file),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Critical, written.reason);
        return;
    }
    // Shows the name, which may have come from the file, in the form.
    m_name->setText(setup->name);
}

// Only between takes: loads a traverse file into the session and copies its setup into the form.
void TraverseWindow::openTraverse()
{
    if (m_run.running())
        return;
    const QString file = m_dialogs.openFileName(this, QStringLiteral("Open a traverse"),
                                                QStringLiteral("Traverse files (*.csv);;All files (*)"));
    if (file.isEmpty())
        return;
    // The load reports either a traverse or an error text, and separately how many rows it had to
    // drop.
    const TraverseFile::Loaded loaded = m_run.open(file);
    if (!loaded.traverse) {
        QString text = loaded.error;
        text[0] = text[0].toUpper();
        m_dialogs.messageBox(this, text + u'.', Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    showSetup(loaded.traverse->setup());
    // Dropped rows are reported on the message line in red, and the loaded points are kept.
    if (loaded.badRows > 0)
        say(QStringLiteral("%1 damaged row(s) of the file were left out (a point cut short by a crash); take "
                           "those points again.")
                .arg(loaded.badRows),
            true);
}

void TraverseWindow::traverseBegun()
{
    // Nothing of the traverse before stays: the progress of its last take goes too.
    const Traverse &traverse = *m_run.traverse();
    // The bar is cleared here because the last take's progress belongs to the traverse before.
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    {
        // Rows made and dropped here are no choice of the user's.
        const QSignalBlocker quiet(m_table);
        // While the table's signals are blocked, row changes do not reach selectPoint, so the
        // session's chosen point stays as it was. fillRow creates each row's items here.
        m_table->setRowCount(traverse.pointCount());
        for (int i = 0; i < traverse.pointCount(); ++i)
            fillRow(i);
    }
    // The caption shows the file's name without its folder, such as "Traverse - north.csv".
    setWindowTitle(QStringLiteral("%1 - %2").arg(Title, QFileInfo(m_run.fileName()).fileName()));
    // Out of the form: Space and Enter now take points.
    m_table->setFocus();
    // A negative current point means that every point already has a state, as in a reopened,
    // finished traverse.
    const int current = m_run.current();
    say(current >= 0 ? QStringLiteral("Put the probe at %1 and press Space.").arg(pointName(current))
                     : QStringLiteral("Every point is done: Redo a point or Save result."),
        false);
}

// Any row the user moves to, by mouse or by arrow key, becomes the session's chosen point.
void TraverseWindow::selectPoint(int index)
{
    m_run.choose(index);
}

// Takes the current point. The guards run in order, each with its own message: no take while one
// runs (silently), none before a traverse exists, none once every point is done.
void TraverseWindow::takePoint()
{
    if (m_run.running())
        return;
    if (!m_run.started()) {
        say(QStringLiteral("Plan or open a traverse first."), true);
        return;
    }
    if (m_run.current() < 0) {
        say(QStringLiteral("Every point is done: choose one in the table, or Redo, to take it again."),
            false);
        return;
    }
    // The index comes from the session's current point, not from the table selection, so Space
    // takes what the highlight shows.
    startTake(m_run.current());
}

// Takes a finished point again: the session picks it, chooses it, and the same take as Space
// follows.
void TraverseWindow::redoPoint()
{
    if (m_run.running() || !m_run.started())
        return;
    // The point chosen in the table when it is done already, else the last one done.
    const int index = m_run.redoIndex();
    // A negative index means no point has been taken or skipped yet.
    if (index < 0) {
        say(QStringLiteral("Nothing to redo yet: no point has been taken or skipped."), false);
        return;
    }
    // Choosing first makes the point to redo the current one, so the highlight and the take agree.
    m_run.choose(index);
    startTake(index);
}

// Starts a take in the session and shows it as running. A non-empty text back from the session is
// its reason for refusing; it goes in red and nothing else changes.
void TraverseWindow::startTake(int index)
{
    // The refusal comes straight from the session, such as a meter that shows a flow unit.
    const QString refusal = m_run.startTake(index);
    if (!refusal.isEmpty()) {
        say(refusal, true);
        return;
    }
    say(QStringLiteral("Taking %1: hold the probe still.").arg(pointName(index)), false);
    showTaking(true);
}

// A take ended with a value: buttons and rows refresh first, pointDone may then save the whole
// result, and the message names the value and the next point.
void TraverseWindow::pointTaken(int index)
{
    showTaking(false);
    pointDone();
    // The record is read after the take, so it holds the velocity, its unit and the sample count
    // the session just stored.
    const PointRecord &record = m_run.traverse()->record(index);
    const int current = m_run.current();
    // The three-string arg fills %1 to %3, and the second arg fills the remaining %4 with the
    // sample count.
    say(QStringLiteral("%1: %2 %3 from %4 reading(s).")
                .arg(pointName(index), velocityText(record.velocity, record.unit), record.unit)
                .arg(record.samples) +
            (current >= 0 ? QStringLiteral(" Next: %1.").arg(pointName(current))
                          : QStringLiteral(" All done.")),
        false);
}

// The take ended without a value; the bar goes back to 0 and the point is still current, so Space
// tries again.
void TraverseWindow::takeFailed(int index, const QString &why)
{
    showTaking(false);
    m_progress->setValue(0);
    say(QStringLiteral("The take of %1 ended because %2: nothing was taken. Press Space to try again.")
            .arg(pointName(index), why),
        true);
}

// Writing one point's line to the file failed. The point stays in memory, and Save result rewrites
// the whole file.
void TraverseWindow::saveFailed(int index, const QString &file, const QString &reason)
{
    m_dialogs.messageBox(this,
                         QStringLiteral("Cannot save point %1 in %2. The point is kept here: Save result "
                                        "writes the whole file again.")
                             .arg(pointName(index), file),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical, reason);
}

// It saves only when no point is left to take and the session holds no unsaved change.
void TraverseWindow::pointDone()
{
    // The last point saved: the result follows in the file.
    if (m_run.current() < 0 && !m_run.unsaved())
        saveResult();
}

// The session skips the current point and returns its index, or a negative value when nothing was
// skipped; that case is silent.
void TraverseWindow::skipPoint()
{
    // skip is not guarded here; the skip button is disabled during a take or when no point is
    // current.
    const int index = m_run.skip();
    if (index < 0)
        return;
    pointDone();
    say(QStringLiteral("%1 skipped.").arg(pointName(index)), false);
}

// Takes a velocity typed by hand for the current point, outside any take.
void TraverseWindow::askPointValue()
{
    if (m_run.running() || !m_run.started() || m_run.current() < 0)
        return;
    // In the meter's unit when it shows a velocity, else in the traverse's.
    const QString unit = m_run.typedValueUnit();
    const int index = m_run.current();
    // An empty or blank answer counts as a change of mind, and nothing happens.
    const QString answer = m_dialogs.inputBox(
        this, QStringLiteral("Velocity at %1 in %2:").arg(pointName(index), unit), Title, QString());
    // Only after this does the text have to parse: 0 is accepted, but negative and unparsable text
    // gets a box.
    if (answer.trimmed().isEmpty())
        return;
    const std::optional<double> value = numberIn(answer);
    if (!value || *value < 0) {
        m_dialogs.messageBox(this,
                             QStringLiteral("'%1' is not a velocity: type 0 or a positive number of %2.")
                                 .arg(answer.trimmed(), unit),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    // A negative return means the session did not store the value; nothing more is shown.
    if (m_run.typeValue(*value, unit) < 0)
        return;
    pointDone();
    say(QStringLiteral("%1: %2 %3 typed by hand.").arg(pointName(index), velocityText(*value, unit), unit),
        false);
}

// Writes the result into the traverse's file. When that fails, the user is offered another file,
// so the traverse is not lost.
void TraverseWindow::saveResult()
{
    if (!m_run.started() || m_run.running())
        return;
    // The write happens in the session; written.reason holds the system's reason for the details
    // of the box.
    const AppendResult written = m_run.saveResult();
    if (!written.ok) {
        m_dialogs.messageBox(this, QStringLiteral("Cannot write the result to %1.").arg(m_run.fileName()),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Critical, written.reason);
        // The failure box goes first, then the choice of another file.
        saveElsewhere();
        return;
    }
    say(QStringLiteral("The result is saved in %1.").arg(m_run.fileName()), false);
}

// The file cannot be written: the traverse, kept here, may go to another one.
void TraverseWindow::saveElsewhere()
{
    // The current file is offered as the starting name.
    const QString file =
        m_dialogs.saveFileName(this, QStringLiteral("Save the traverse elsewhere"),
                               QStringLiteral("Traverse files (*.csv);;All files (*)"), m_run.fileName());
    // A cancelled choice leaves the traverse in memory and says so in red; Save result then tries
    // the first file again.
    if (file.isEmpty()) {
        say(QStringLiteral("The traverse is kept here, not in %1: Save result tries again.")
                .arg(m_run.fileName()),
            true);
        return;
    }
    // saveResultAs writes the whole traverse to the new file.
    const AppendResult written = m_run.saveResultAs(file);
    if (!written.ok) {
        m_dialogs.messageBox(this, QStringLiteral("Cannot write the result to %1.").arg(file),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Critical, written.reason);
        say(QStringLiteral("The traverse is kept here, not in %1: Save result tries again.")
                .arg(m_run.fileName()),
            true);
        return;
    }
    // The caption follows the new file.
    setWindowTitle(QStringLiteral("%1 - %2").arg(Title, QFileInfo(file).fileName()));
    say(QStringLiteral("The result is saved in %1.").arg(file), false);
}

// Writes one point's seven cells from the session's traverse, and creates any item the row lacks.
// Refresh sets a background on every cell of every row, so it relies on fillRow having made all
// seven items first.
void TraverseWindow::fillRow(int index)
{
    const Traverse &traverse = *m_run.traverse();
    const TraversePoint &point = traverse.point(index);
    const PointRecord &record = traverse.record(index);
    const LengthUnit unit = traverse.plan().duct.unit;
    // Items are made only once per cell; later calls change the text and alignment only.
    const auto cell = [&](int column, const QString &text) {
        auto *item = m_table->item(index, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(index, column, item);
        }
        item->setText(text);
        item->setTextAlignment(column == LineColumn || column == StateColumn
                                   ? Qt::AlignCenter
                                   : Qt::AlignRight | Qt::AlignVCenter);
    };
    cell(LineColumn, point.line);
    cell(PointColumn, QString::number(point.number));
    cell(DepthColumn, lengthText(point.depth, unit) + u' ' + unitName(unit));
    // A point has a velocity when it was taken or typed; a skipped or untouched point shows none.
    const bool valued = record.hasValue();
    cell(VelocityColumn,
         valued ? velocityText(record.velocity, record.unit) + u' ' + record.unit : QString());
    // Spread and sample count exist only for a taken point, so a typed value leaves both empty.
    cell(SpreadColumn, valued && record.state == PointRecord::State::Taken
                           ? velocityText(record.spread(), record.unit)
                           : QString());
    cell(SamplesColumn,
         record.state == PointRecord::State::Taken ? QString::number(record.samples) : QString());
    // The point being taken shows "taking" in place of its stored state.
    cell(StateColumn, index == m_run.taking() ? QStringLiteral("taking") : stateName(record.state));
}

// Brings every part of the window in line with the session: buttons, rows, highlight, drawing and
// result. It runs on each change the session reports.
void TraverseWindow::refresh()
{
    const bool planned = m_run.started();
    const bool taking = m_run.running();
    const int current = m_run.current();
    // Take, Skip and Type need a current point; Redo and Save need only a traverse and no take
    // running.
    m_takeButton->setEnabled(planned && !taking && current >= 0);
    m_redoButton->setEnabled(planned && !taking);
    m_skipButton->setEnabled(planned && !taking && current >= 0);
    m_typeButton->setEnabled(planned && !taking && current >= 0);
    m_finishButton->setEnabled(planned && !taking);
    if (!planned) {
        m_result->setText(QStringLiteral("Fill in the duct and press Plan, or Open a traverse file."));
        m_drawing->show(nullptr, -1);
        return;
    }
    const Traverse &traverse = *m_run.traverse();
    // The current row is painted pale yellow; every other row's background is reset, so an old
    // highlight does not stay.
    const QColor highlight(255, 236, 140);
    // fillRow runs first, so the items whose backgrounds are set here exist.
    for (int i = 0; i < traverse.pointCount(); ++i) {
        fillRow(i);
        for (int column = 0; column < m_table->columnCount(); ++column)
            m_table->item(i, column)->setBackground(i == current ? QBrush(highlight) : QBrush());
    }
    // The current row is selected and scrolled into view; once every point is done, nothing stays
    // selected.
    if (current >= 0) {
        m_table->selectRow(current);
        m_table->scrollToItem(m_table->item(current, 0));
    } else {
        m_table->clearSelection();
    }
    m_drawing->show(&traverse, current);
    // The result is recomputed from all the points on each refresh; the first line names the duct
    // and the method.
    const TraverseResult result = computeResult(traverse);
    QStringList lines = resultLines(result, traverse);
    lines.prepend(
        QStringLiteral("%1: %2, %3")
            .arg(traverse.setup().name, ductText(traverse.plan().duct), methodTitle(traverse.plan().method)));
    m_result->setText(lines.join(u'\n'));
}

// Clears the bar when a take starts; the bar keeps its last value when a take ends, and either way
// the window refreshes.
void TraverseWindow::showTaking(bool taking)
{
    if (taking)
        m_progress->setValue(0);
    refresh();
}

// Shows the meter's value and unit as the readout shows them. The "flowNote" property records
// whether the message line holds the flow warning, so leaving a flow unit clears only that
// warning, not some other message.
void TraverseWindow::showMeter()
{
    const QString unit = m_session.boxes().text(ReadoutBoxes::Unit);
    const QString value = m_session.boxes().text(ReadoutBoxes::Value);
    m_meter->setText(QStringLiteral("Meter: %1 %2").arg(value, unit).trimmed());
    // A flow unit is no velocity: say so as long as the meter shows one.
    const Reading &reading = m_session.current();
    // While the meter shows a flow, the warning is the same refusal text a take would give.
    const bool flow = reading.isFlow();
    if (flow)
        say(PointTake::refusal(reading), true);
    else if (m_message->property("flowNote").toBool())
        say(QString(), false);
    // The property is set after the message is changed, so it always reflects what the line shows.
    m_message->setProperty("flowNote", flow);
}

// The message under the table; an alarm is shown in bold dark red, and any other message uses the
// normal style.
void TraverseWindow::say(const QString &text, bool alarm)
{
    m_message->setText(text);
    m_message->setStyleSheet(alarm ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

QString TraverseWindow::message() const
{
    return m_message->text();
}

// A take still running is cancelled and the buttons are restored before the window closes; the
// close is always accepted.
void TraverseWindow::closeEvent(QCloseEvent *event)
{
    if (m_run.running()) {
        m_run.cancelTake();
        showTaking(false);
    }
    event->accept();
}

} // namespace quorvane
