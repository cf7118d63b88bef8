#pragma once

#include "link/Central.h"

#include <deque>
#include <functional>
#include <optional>

namespace zd::bluez {

// The central's reports, handed on in the order BlueZ's messages arrived, even when one of them
// needs something BlueZ sends only afterwards: that report keeps its place, and the reports behind
// it wait until it is filled in.
class OrderedReports {
public:
    using Report = std::function<void(CentralDelegate&)>;
    using Place = quint64;

    // `deliver` is called with each report once everything before it has gone.
    explicit OrderedReports(std::function<void(Report)> deliver) : m_deliver(std::move(deliver)) {}

    void add(Report report);
    Place reserve();
    void fill(Place place, Report report);

private:
    void flush();

    struct Entry {
        Place place;
        std::optional<Report> report;
    };
    std::deque<Entry> m_entries;
    Place m_next = 0;
    std::function<void(Report)> m_deliver;
};

} // namespace zd::bluez
