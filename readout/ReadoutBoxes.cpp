/*
 * Holds the 21 box texts and the warning label as LiveText objects and re-emits each box's change
 * with its index. A Readout can then follow every box through one boxChanged connection.
 */
#include "readout/ReadoutBoxes.h"

namespace quorvane {

ReadoutBoxes::ReadoutBoxes(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < Count; ++i) {
        Label1[std::size_t(i)] = new LiveText(this);
        connect(Label1[std::size_t(i)], &LiveText::changed, this,
                [this, i](const QString &text) { emit boxChanged(i, text); });
    }
    // No one can be connected to boxChanged yet, so these first texts reach no listener; "1.0 SEC"
    // matches Readout's starting sample time of 1.
    const std::pair<int, const char *> captions[] = {
        {0, "Sample Rate"}, {1, "1.0 SEC"}, {2, "Temperature"}, {4, "Unit"},
        {6, "Value"},       {8, "Range"},   {10, "Minimum"},    {12, "Maximum"},
        {14, "Upper"},      {16, "Lower"},  {19, "Option"},     {20, "Normal"},
    };
    for (const auto &[index, caption] : captions)
        Label1[std::size_t(index)]->setText(QString::fromLatin1(caption));
}

void ReadoutBoxes::setWarningVisible(bool visible)
{
    // Emits only on a real change.
    if (visible == m_warningVisible)
        return;
    m_warningVisible = visible;
    emit warningVisibleChanged(visible);
}

} // namespace quorvane
