// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entry_action_list.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QVariant>
#include <utility>

namespace entryaction {

namespace {

const char *const kActionChild = "zeloEntryAction";

// The action given to a list, kept on the list.
class EntryAction final : public QObject
{
public:
    EntryAction(QAbstractItemView &view, QString name, std::function<void(int)> action)
        : QObject(&view)
        , name(std::move(name))
        , run(std::move(action))
    {
        setObjectName(QString::fromLatin1(kActionChild));
    }
    QString name;
    std::function<void(int)> run;
};

EntryAction *actionOf(const QObject &view)
{
    return view.findChild<EntryAction *>(
        QString::fromLatin1(kActionChild), Qt::FindDirectChildrenOnly);
}

// One entry of the list.
class EntryAccessible final : public QAccessibleInterface,
                              public QAccessibleActionInterface,
                              public QAccessibleTableCellInterface
{
public:
    EntryAccessible(QAbstractItemView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *parent() const override;
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = this->index();
        if (kind == QAccessible::Name) {
            const QVariant spoken = index.data(Qt::AccessibleTextRole);
            return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
        }
        if (kind == QAccessible::Description)
            return index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_view->visualRect(index());
        return { m_view->viewport()->mapToGlobal(local.topLeft()), local.size() };
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        const QRect shown = m_view->visualRect(index());
        state.invisible = !m_view->isVisible() || !m_view->viewport()->rect().intersects(shown);
        state.offscreen = state.invisible;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // The entry's default action, then Toggle.
    [[nodiscard]] QStringList actionNames() const override
    {
        const EntryAction *action = m_view ? actionOf(*m_view) : nullptr;
        QStringList names;
        if (action != nullptr)
            names << action->name;
        names << toggleAction();
        return names;
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        const EntryAction *action = actionOf(*m_view);
        if (action != nullptr && name == action->name && action->run) {
            action->run(m_row);
            return;
        }
        if (name == toggleAction())
            m_view->selectionModel()->select(index(),
                isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

    [[nodiscard]] bool isSelected() const override
    {
        return isValid() && m_view->selectionModel()->isSelected(index());
    }
    [[nodiscard]] QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    [[nodiscard]] QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    [[nodiscard]] int columnIndex() const override { return 0; }
    [[nodiscard]] int rowIndex() const override { return m_row; }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    [[nodiscard]] QAccessibleInterface *table() const override;

private:
    [[nodiscard]] QModelIndex index() const { return m_view->model()->index(m_row, 0); }

    QPointer<QAbstractItemView> m_view;
    int m_row;
};

// The list: a table of one column, its rows the entries.
class ListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListAccessible(QAbstractItemView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }
    ~ListAccessible() override { forget(); }

    [[nodiscard]] QAbstractItemView *view() const
    {
        return static_cast<QAbstractItemView *>(widget());
    }
    [[nodiscard]] int rows() const { return view()->model() ? view()->model()->rowCount() : 0; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    [[nodiscard]] int childCount() const override { return rows(); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= rows())
            return nullptr;
        auto *self = const_cast<ListAccessible *>(this);
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): QAccessible owns it once registered
        const auto known = m_entries.constFind(index);
        if (known != m_entries.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *entry = new EntryAccessible(view(), index);
        self->m_entries.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto entry = m_entries.constBegin(); entry != m_entries.constEnd(); ++entry) {
            if (QAccessible::accessibleInterface(entry.value()) == child)
                return entry.key();
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

    // The table of one column.
    [[nodiscard]] QAccessibleInterface *caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *cellAt(int row, int column) const override
    {
        return column == 0 ? child(row) : nullptr;
    }
    [[nodiscard]] int columnCount() const override { return 1; }
    [[nodiscard]] int rowCount() const override { return rows(); }
    [[nodiscard]] int selectedCellCount() const override { return selectedRowCount(); }
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override
    {
        return static_cast<int>(view()->selectionModel()->selectedRows().size());
    }
    [[nodiscard]] QString columnDescription(int) const override { return {}; }
    [[nodiscard]] QString rowDescription(int) const override { return {}; }
    [[nodiscard]] QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const int row : selectedRows())
            cells.append(child(row));
        return cells;
    }
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex &index : view()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }
    [[nodiscard]] bool isColumnSelected(int) const override { return false; }
    [[nodiscard]] bool isRowSelected(int row) const override
    {
        return view()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rows())
            return false;
        view()->selectionModel()->setCurrentIndex(
            view()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        if (row < 0 || row >= rows())
            return false;
        view()->selectionModel()->select(
            view()->model()->index(row, 0), QItemSelectionModel::Deselect);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // Rows came or went: the entries are made anew when asked for.
    void modelChange(QAccessibleTableModelChangeEvent *) override { forget(); }

private:
    void forget()
    {
        const QHash<int, QAccessible::Id> entries = std::exchange(m_entries, {});
        for (const QAccessible::Id id : entries)
            QAccessible::deleteAccessibleInterface(id);
    }

    QHash<int, QAccessible::Id> m_entries;
};

bool EntryAccessible::isValid() const
{
    return m_view && m_view->model() != nullptr && m_row >= 0
        && m_row < m_view->model()->rowCount();
}

QAccessibleInterface *EntryAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface *EntryAccessible::table() const
{
    return parent();
}

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    if (view == nullptr || actionOf(*view) == nullptr)
        return nullptr;
    return new ListAccessible(view);
}

} // namespace

void SetEntryAction(
    QAbstractItemView &view, const QString &name, std::function<void(int row)> action)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    delete actionOf(view);
    new EntryAction(view, name, std::move(action));
}

} // namespace entryaction
