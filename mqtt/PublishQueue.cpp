/*
 * Keeps messages in arrival order up to a capacity of at least 1. A push into a full queue drops
 * the oldest message and counts it.
 */
#include "mqtt/PublishQueue.h"

namespace quorvane {

PublishQueue::PublishQueue(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity))
{
}

bool PublishQueue::push(QByteArray message)
{
    const bool full = size() >= m_capacity;
    if (full) {
        m_items.pop_front();
        ++m_dropped;
    }
    m_items.push_back(std::move(message));
    return full;
}

} // namespace quorvane
