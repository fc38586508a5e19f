// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The names (without folder) of the regular files of one folder whose names match a
// pattern such as "*.mp3", the match ignoring case. Names are sorted ignoring case; dot
// files are left out. A folder that is missing or cannot be read lists nothing. A copy
// may read its folder on another thread.
class FileList
{
public:
    // Reads the names of a folder's files that match any of the patterns (by default
    // modCommon::ListFiles); it may run on any thread.
    using Lister = std::function<QStringList(const QString &folder, const QStringList &patterns)>;

    FileList();
    // Reads folders with lister from now on.
    void setLister(Lister lister) { m_lister = std::move(lister); }

    // Points the list at a folder and reads it again.
    void setPath(const QString &path);
    // The folder, without a trailing separator except for the root "/".
    [[nodiscard]] QString path() const { return m_path; }
    // Sets the pattern ("*" and "?" are wildcards; several may be joined with ";") and
    // reads the folder again.
    void setPattern(const QString &pattern);
    [[nodiscard]] QString pattern() const { return m_pattern; }
    // Number of names listed.
    [[nodiscard]] int count() const { return static_cast<int>(m_names.size()); }
    // The name at index, or the empty text outside the list.
    [[nodiscard]] QString name(int index) const;
    [[nodiscard]] const QStringList &names() const { return m_names; }
    // Reads the folder again.
    void refresh();

private:
    Lister m_lister;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_names;
};
