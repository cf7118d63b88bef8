#pragma once

#include <QStringList>

#include <cstdio>

// Captures what the process writes to standard output (file descriptor 1) while it lives, so a
// test can read the link's event log exactly as a user's terminal would show it.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Every complete line written so far, without the newline.
    QStringList lines() const;

private:
    std::FILE* m_file = nullptr;
    int m_savedStdout = -1;
};
