// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

namespace openfile {

// The folder list: a tree from a volume's root down to the current folder, open along
// that path, with the current folder's subfolders under it. Activating a folder (double
// click or Enter) asks to make it the current one. Enter on the current folder itself is
// left to the window (the open-file window's OK).
class FolderList final : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    // Shows path as the current folder, under the tree's root folder root (a volume's
    // mount path that holds path), with the subfolders read from it.
    void showFolder(const QString &root, const QString &path, const QStringList &subfolders);
    // The current folder, without a trailing separator except for "/".
    [[nodiscard]] QString path() const { return m_path; }
    // The root folder of the tree.
    [[nodiscard]] QString root() const { return m_root; }

signals:
    // The user activated a folder other than the current one.
    void folderActivated(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawBranches(
        QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    // The folder an item stands for.
    [[nodiscard]] static QString folderOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *addFolder(
        QTreeWidgetItem *parent, const QString &text, const QString &path, bool open);

    QString m_root;
    QString m_path;
};

} // namespace openfile
