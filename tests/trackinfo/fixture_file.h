// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace trackinfotest {

// Writes test files byte by byte into a folder of its own, removed with the fixture.
class FixtureFiles
{
public:
    // Writes bytes to a new file of the given name and returns its path (empty on failure).
    [[nodiscard]] QString write(const QString &name, const QByteArray &bytes) const
    {
        QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // A path inside the folder.
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Names each case of a table by its row.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

} // namespace trackinfotest
