// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/accessible_roles.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <utility>

namespace accessibleroles {

namespace {

const char *const kRoleProperty = "zeloAccessibleRole";
const char *const kActionProperty = "zeloAccessibleAction";

// The action a widget was given, kept on the widget.
class DefaultAction final : public QObject
{
public:
    DefaultAction(QWidget &widget, QString name, std::function<void()> action)
        : QObject(&widget)
        , m_name(std::move(name))
        , m_action(std::move(action))
    {
        setObjectName(QString::fromLatin1(kActionProperty));
    }
    [[nodiscard]] const QString &name() const { return m_name; }
    void run() const
    {
        if (m_action)
            m_action();
    }

private:
    QString m_name;
    std::function<void()> m_action;
};

DefaultAction *actionOf(const QWidget &widget)
{
    return widget.findChild<DefaultAction *>(
        QString::fromLatin1(kActionProperty), Qt::FindDirectChildrenOnly);
}

// A widget as Qt presents it, with the role and the action it was given.
class GivenAccessible final : public QAccessibleWidget
{
public:
    GivenAccessible(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        const DefaultAction *action = actionOf(*widget());
        return action != nullptr ? QStringList { action->name() }
                                 : QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        const DefaultAction *action = actionOf(*widget());
        if (action == nullptr) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (name == action->name())
            action->run();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // A window keeps its title as its name while it is minimized (Qt would name it by its
    // icon text then, mostly empty).
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->isWindow()
            && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const QVariant role = widget->property(kRoleProperty);
    if (role.isValid())
        return new GivenAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace

void SetWindowRole(QWidget &window, QAccessible::Role role)
{
    installFactory();
    window.setProperty(kRoleProperty, static_cast<int>(role));
}

void SetDefaultAction(QWidget &widget, const QString &name, std::function<void()> action)
{
    installFactory();
    delete actionOf(widget);
    new DefaultAction(widget, name, std::move(action));
    if (!widget.property(kRoleProperty).isValid())
        widget.setProperty(kRoleProperty, static_cast<int>(QAccessible::StaticText));
}

} // namespace accessibleroles
