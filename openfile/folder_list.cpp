// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/folder_list.h"

#include "common/native_path.h"
#include "common/path_routines.h"
#include "platform/literal_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace openfile {
namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

FolderList::FolderList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The hidden header still names the column to a screen reader: by what it lists, not
    // by Qt's column number.
    setHeaderLabels({ QStringLiteral("Folders") });
    setIndentation(12);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Folder names come from the disk: their tooltips show them literally.
    setItemDelegate(new LiteralToolTipDelegate(this));
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString target = folderOf(item);
        if (target != m_path)
            emit folderActivated(target);
    });
}

QString FolderList::folderOf(const QTreeWidgetItem *item)
{
    return item != nullptr ? item->data(0, kPathRole).toString() : QString();
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const QString target = folderOf(currentItem());
    if (target.isEmpty() || target == m_path) {
        event->ignore();
        return;
    }
    event->accept();
    emit folderActivated(target);
}

QTreeWidgetItem *FolderList::addFolder(
    QTreeWidgetItem *parent, const QString &text, const QString &path, bool open)
{
    auto *item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, modCommon::DisplayedPath(text));
    item->setData(0, kPathRole, path);
    item->setToolTip(0, modCommon::DisplayedPath(path));
    item->setIcon(0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
    return item;
}

void FolderList::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
    // The tree always stands open along the current path: there is nothing to fold, so
    // the indentation stays blank.
}

void FolderList::showFolder(const QString &root, const QString &path, const QStringList &subfolders)
{
    m_root = root;
    m_path = path;
    clear();

    QTreeWidgetItem *current = addFolder(nullptr, root, root, true);
    const QString below = path.mid(root.size());
    QString walked = root;
    for (const QString &part : below.split(modCommon::kSeparator, Qt::SkipEmptyParts)) {
        walked = modCommon::ChildPath(walked, part);
        current = addFolder(current, part, walked, true);
    }
    for (const QString &name : subfolders)
        addFolder(current, name, modCommon::ChildPath(path, name), false);

    expandAll();
    setCurrentItem(current);
    scrollToItem(current);
}

} // namespace openfile
