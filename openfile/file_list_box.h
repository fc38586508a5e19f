// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace openfile {

// The file list: the names of the files of one folder that match a pattern, as read from
// the folder by its window. Reports every change of its selection, by mouse or keyboard,
// and a click on the file already selected, as one fileClicked each.
class FileListBox final : public QListWidget
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    // Shows the names of folder's matching files; no file is selected afterwards.
    void showFiles(const QString &folder, const QStringList &names);
    // The folder listed, without a trailing separator except for "/".
    [[nodiscard]] QString path() const { return m_path; }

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
    int m_rowBeforePress = -1;
    bool m_filling = false;
};

} // namespace openfile
