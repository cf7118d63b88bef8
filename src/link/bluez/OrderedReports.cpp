/*
 * Holds reports in a queue ordered by place number and passes each to the deliver callback only
 * once every earlier place has its report. reserve leaves a numbered gap, fill supplies it later,
 * and flush drains the filled front.
 */
#include "OrderedReports.h"

#include <algorithm>

namespace zd::bluez {

void OrderedReports::add(Report report)
{
    m_entries.push_back({m_next++, std::move(report)});
    flush();
}

OrderedReports::Place OrderedReports::reserve()
{
    m_entries.push_back({m_next, std::nullopt});
    return m_next++;
}

void OrderedReports::fill(Place place, Report report)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [place](const Entry& e) { return e.place == place; });
    // A place that is unknown, or already delivered and gone, is ignored.
    if (entry == m_entries.end())
        return;
    entry->report = std::move(report);
    flush();
}

void OrderedReports::flush()
{
    while (!m_entries.empty() && m_entries.front().report) {
        Report report = std::move(*m_entries.front().report);
        m_entries.pop_front();
        m_deliver(std::move(report));
    }
}

} // namespace zd::bluez
