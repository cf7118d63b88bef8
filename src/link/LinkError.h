#pragma once

#include <QString>

#include <optional>

namespace zd {

inline const QString ZD_ERROR_DOMAIN = QStringLiteral("ZireDozever");

// A failure of a link operation, as a value: a domain, a code and the text shown to the user.
struct LinkError {
    QString domain;
    int code = 0;
    QString description;

    static LinkError badJson() { return {ZD_ERROR_DOMAIN, 1, QStringLiteral("Bad JSON")}; }
    static LinkError ackTimeout() { return {ZD_ERROR_DOMAIN, 2, QStringLiteral("ACK timeout")}; }
    // The puck answered ok=false; its message, or a generic one when it gave none.
    static LinkError puckRejected(const QString& message)
    {
        return {ZD_ERROR_DOMAIN, 3, message.isEmpty() ? QStringLiteral("puck error") : message};
    }
    // A data-chunk write that was outstanding when the link dropped.
    static LinkError disconnected() { return {ZD_ERROR_DOMAIN, 4, QStringLiteral("Disconnected")}; }
    // The stop of an upload: kept apart from the link's own errors by its domain.
    static LinkError cancelled() { return {QStringLiteral("Cancellation"), 1, QStringLiteral("Cancelled")}; }
    // An error the Bluetooth stack reported, by its description.
    static LinkError platform(const QString& description) { return {QStringLiteral("Bluetooth"), 0, description}; }

    bool isCancellation() const { return *this == cancelled(); }

    friend bool operator==(const LinkError&, const LinkError&) = default;
};

// Success, or the error that ended an operation.
class LinkResult {
public:
    static LinkResult success() { return LinkResult(); }
    static LinkResult failure(LinkError error) { return LinkResult(std::move(error)); }

    bool ok() const { return !m_error; }
    const LinkError& error() const { return *m_error; }

    friend bool operator==(const LinkResult&, const LinkResult&) = default;

private:
    LinkResult() = default;
    explicit LinkResult(LinkError error) : m_error(std::move(error)) {}

    std::optional<LinkError> m_error;
};

} // namespace zd
