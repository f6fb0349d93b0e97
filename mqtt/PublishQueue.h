#pragma once
// The publisher's readings not yet handed to the broker, oldest first. Bounded:
// past the capacity the oldest reading goes, and the count of those dropped is
// kept so the user can be told.

#include <QByteArray>

#include <deque>

namespace quorvane {

class PublishQueue {
public:
    // A day of one-second samples.
    static constexpr qsizetype DayOfSamples = 86400;

    explicit PublishQueue(qsizetype capacity = DayOfSamples);

    // Adds at the end; true when the oldest reading had to go to make room.
    bool push(QByteArray message);
    bool isEmpty() const { return m_items.empty(); }
    qsizetype size() const { return qsizetype(m_items.size()); }
    qsizetype capacity() const { return m_capacity; }
    const QByteArray &front() const { return m_items.front(); }
    void pop() { m_items.pop_front(); }
    // Readings dropped since the queue was made.
    qint64 dropped() const { return m_dropped; }

private:
    std::deque<QByteArray> m_items;
    qsizetype m_capacity;
    qint64 m_dropped = 0;
};

} // namespace quorvane
