// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_box.h"

#include "common/native_path.h"

namespace openfile {
namespace {

// The name as the folder holds it; the row shows it with U+FFFD for bytes that are no UTF-8.
constexpr int kNameRole = Qt::UserRole;

QString nameOf(const QListWidgetItem *item)
{
    return item->data(kNameRole).toString();
}

} // namespace

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // A press on another row changes the selection at once; the release that follows
    // counts only when the press landed on the row already selected. Focus arriving by
    // keyboard moves only the current row, never the selection, so it reports nothing.
    connect(this, &QListWidget::itemSelectionChanged, this, [this]() {
        const int row = selectedRow();
        if (!m_filling && row >= 0)
            emit fileClicked(nameOf(item(row)));
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *clicked) {
        if (clicked->isSelected() && row(clicked) == m_rowBeforePress)
            emit fileClicked(nameOf(clicked));
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *clicked) { emit fileDoubleClicked(nameOf(clicked)); });
}

void FileListBox::showFiles(const QString &folder, const QStringList &names)
{
    m_path = folder;
    m_filling = true;
    clear();
    for (const QString &name : names) {
        auto *row = new QListWidgetItem(modCommon::DisplayedPath(name), this);
        row->setData(kNameRole, name);
    }
    m_filling = false;
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    m_rowBeforePress = selectedRow();
    QListWidget::mousePressEvent(event);
}

int FileListBox::selectedRow() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

} // namespace openfile
