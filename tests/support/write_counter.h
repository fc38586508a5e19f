// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Counts how often a file in a folder is replaced or written in place, from the moment the
// counter is made.
class WriteCounter
{
public:
    WriteCounter(const QString &folder, const QString &name);
    ~WriteCounter();
    WriteCounter(const WriteCounter &) = delete;
    WriteCounter &operator=(const WriteCounter &) = delete;

    int writes();

private:
    int m_fd;
    QByteArray m_name;
    int m_writes = 0;
};
