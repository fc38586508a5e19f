// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_box.h"

#include "common/native_path.h"

namespace openfile {
namespace {

// The name as the folder holds it; the row shows it with U+FFFD for bytes that are no UTF-8.
constexpr int kNameRole = Qt::UserRole;

QString nameOf(const QListWidgetItem *item)
{
    const QVariant name = item->data(kNameRole);
    return name.isValid() ? name.toString() : item->text();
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
    // One insertion for all rows (a folder may hold 100,000 tracks); only a name that is not
    // UTF-8 then keeps its bytes beside the text it shows.
    QStringList shown;
    shown.reserve(names.size());
    for (const QString &name : names)
        shown.append(modCommon::DisplayedPath(name));
    addItems(shown);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // DisplayedPath hands a plain name back as the same shared text.
        if (shown.at(i).constData() != names.at(i).constData())
            item(static_cast<int>(i))->setData(kNameRole, names.at(i));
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
