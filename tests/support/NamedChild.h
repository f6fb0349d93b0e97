#pragma once
// Reaches a window's widget, action or menu by its object name, which is the
// control's name ("Func", "Ymax", arrays as "L(3)"). A missing name, or one
// given twice, stops the test program: a check against the wrong widget, or
// none, would pass or fail for the wrong reason.

#include "common/ControlName.h"

#include <QObject>
#include <QString>
#include <QWidget>

namespace quorvane {

template <typename T = QWidget> T *namedChild(const QObject &parent, const QString &name)
{
    const QList<T *> found = parent.findChildren<T *>(name);
    if (found.size() != 1)
        qFatal("%s: %lld children named %s", parent.metaObject()->className(), qlonglong(found.size()),
               qPrintable(name));
    return found.first();
}

} // namespace quorvane
