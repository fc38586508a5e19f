// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace openfile {

// The file list: the names of the files of one folder that match a pattern. Reports
// every change of its selection, by mouse or keyboard, and a click on the file already
// selected, as one fileClicked each.
class FileListBox final : public QListWidget
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    // Lists the matching files of folder.
    void setPath(const QString &folder);
    // The folder listed, without a trailing separator except for "/".
    [[nodiscard]] QString path() const { return m_path; }
    // Sets the pattern ("*.mp3") that names must match; takes effect at the next refresh.
    void setPattern(const QString &pattern) { m_pattern = pattern; }
    [[nodiscard]] QString pattern() const { return m_pattern; }
    // Reads the folder again; no file is selected afterwards.
    void refresh();

signals:
    // A file became the selected one, or the selected one was clicked again.
    void fileClicked(const QString &fileName);
    // A file was double-clicked (its click was reported before).
    void fileDoubleClicked(const QString &fileName);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] int selectedRow() const;

    QString m_path;
    QString m_pattern = QStringLiteral("*.mp3");
    int m_rowBeforePress = -1;
    bool m_filling = false;
};

} // namespace openfile
