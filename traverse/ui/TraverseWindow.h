#pragma once
// The Traverse window: plans a duct traverse from its form, takes each point with
// the live meter (Take, also Space or Enter; Redo; Skip; a value typed by hand),
// shows the points, the duct's drawing with a heat map and the result, and keeps
// the traverse file up to date point by point. The run itself is the
// TraverseSession's; the window asks and shows. It only listens to the live
// session: the recording, the displays and the readout go on while a traverse is taken.

#include "traverse/TraverseSession.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quorvane {

class Dialogs;
class DuctView;
class LiveSession;

class TraverseWindow : public QWidget {
    Q_OBJECT
public:
    TraverseWindow(LiveSession &session, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TraverseWindow() override;

    // The buttons' handlers.
    void planTraverse();
    void openTraverse();
    void takePoint();
    void redoPoint();
    void skipPoint();
    void askPointValue();
    void saveResult();
    // A row of the table chosen: that point is the next to take.
    void selectPoint(int index);

    const std::optional<Traverse> &traverse() const { return m_run.traverse(); }
    QString fileName() const { return m_run.fileName(); }
    int currentIndex() const { return m_run.current(); }
    LiveTake &take() { return m_run.take(); }
    TraverseSession &run() { return m_run; }
    // The message line under the table (why a take ended, a flow unit, ...).
    QString message() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm(QWidget *form);
    void showShape();
    std::optional<TraverseSetup> setupFromForm();
    void showSetup(const TraverseSetup &setup);
    void traverseBegun();
    void startTake(int index);
    void pointTaken(int index);
    void takeFailed(int index, const QString &why);
    void saveFailed(int index, const QString &file, const QString &reason);
    // A point done by the user's hand (skipped, typed): the result follows when it was the last.
    void pointDone();
    void saveElsewhere();
    void refresh();
    void fillRow(int index);
    void showMeter();
    void say(const QString &text, bool alarm);
    void showTaking(bool taking);
    QString pointName(int index) const { return m_run.pointName(index); }

    LiveSession &m_session;
    Dialogs &m_dialogs;
    TraverseSession m_run;

    QWidget *m_form = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_shape = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QLabel *m_widthLabel = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_method = nullptr;
    QSpinBox *m_points = nullptr;
    QSpinBox *m_lines = nullptr;
    QLineEdit *m_offset = nullptr;
    QLineEdit *m_dwell = nullptr;
    QLineEdit *m_design = nullptr;
    QLineEdit *m_tolerance = nullptr;
    QLabel *m_designUnit = nullptr;
    QTableWidget *m_table = nullptr;
    DuctView *m_drawing = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_meter = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_takeButton = nullptr;
    QPushButton *m_redoButton = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_typeButton = nullptr;
    QPushButton *m_finishButton = nullptr;
};

} // namespace quorvane
