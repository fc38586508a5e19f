// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance_bus.h"

#include "common/startup_trace.h"
#include "platform/bus_paths.h"
#include "platform/logging.h"
#include "platform/memory_trim.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

const QString kConnection = QStringLiteral("zelo-instance");
const QString kName = QStringLiteral("org.zelo.Zelo");
const QString kPath = QStringLiteral("/org/zelo/Zelo");
const QString kInterface = QStringLiteral("org.zelo.Zelo");
const QString kRefused = QStringLiteral("org.zelo.Zelo.Error.Refused");
// The owner may leave between our request for the name and our call; then try again.
constexpr int kAttempts = 3;

} // namespace

// The interface org.zelo.Zelo of the running player.
class InstanceAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zelo.Zelo")
public:
    // The bus object is the adaptor's parent: that gets it exported with the object and deletes it
    // along with the bus, so the reference stays valid.
    explicit InstanceAdaptor(InstanceBus &bus)
        : QDBusAbstractAdaptor(&bus)
        , m_bus(bus)
    {
    }

public slots:
    // The call's message comes last (not part of the method's D-Bus signature), so that a
    // refusal can be its reply.
    void Open(const QStringList &paths, const QDBusMessage &call)
    {
        const buspaths::Received received = buspaths::FromWire(paths);
        if (!received.refusal.isEmpty()) {
            qCWarning(lcRemote, "Refused an Open call from %s: %s", qUtf8Printable(call.service()),
                qUtf8Printable(received.refusal));
            call.setDelayedReply(true);
            QDBusConnection(kConnection).send(call.createErrorReply(kRefused, received.refusal));
            // The call's copy of its paths is freed once this returns: give it back then.
            QMetaObject::invokeMethod(
                &m_bus, [] { platform::TrimFreeMemory(); }, Qt::QueuedConnection);
            return;
        }
        const QStringList files = received.paths;
        if (files.isEmpty() && !paths.isEmpty())
            return;
        // The caller gets its answer now; playing may take a while.
        QMetaObject::invokeMethod(
            &m_bus, [this, files] { emit m_bus.openRequested(files); }, Qt::QueuedConnection);
    }

private:
    InstanceBus &m_bus;
};

InstanceBus::InstanceBus(QObject *parent)
    : QObject(parent)
{
}

InstanceBus::~InstanceBus()
{
    disconnect();
}

InstanceBus::Claim InstanceBus::claim(const QStringList &paths, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
    m_connected = true;
    if (!bus.isConnected() || bus.interface() == nullptr) {
        disconnect();
        return Claim::Alone;
    }
    // The object comes before the name, so a call to the new owner always finds it.
    new InstanceAdaptor(*this);
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors)) {
        disconnect();
        return Claim::Alone;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
            = bus.interface()->registerService(kName, QDBusConnectionInterface::DontQueueService,
                QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid())
            break;
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_owner = true;
            zelo::trace::Mark("bus name taken");
            return Claim::Player;
        }
        QDBusMessage open
            = QDBusMessage::createMethodCall(kName, kPath, kInterface, QStringLiteral("Open"));
        QStringList wire;
        wire.reserve(paths.size());
        for (const QString &path : paths)
            wire.append(buspaths::WireForm(path));
        open << wire;
        const QDBusMessage answer = bus.call(open, QDBus::Block, timeoutMs);
        if (answer.type() == QDBusMessage::ReplyMessage) {
            disconnect();
            return Claim::HandedOver;
        }
        const QString error = answer.errorName();
        if (error == kRefused) {
            m_refusal = answer.errorMessage();
            disconnect();
            return Claim::Refused;
        }
        if (error != QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
            && error != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
            break;
    }
    disconnect();
    return Claim::Alone;
}

// Gives up the name but leaves the object and the connection in place; without ownership it does
// nothing.
void InstanceBus::release()
{
    if (!m_owner)
        return;
    // Looks up the existing connection by its name; it does not open a new one.
    QDBusConnection bus = QDBusConnection(kConnection);
    if (bus.isConnected() && bus.interface() != nullptr)
        bus.interface()->unregisterService(kName);
    m_owner = false;
}

// The name goes first, while the connection still exists to release it and the object can still
// answer. The flag makes repeated calls harmless, such as the destructor's after a failed claim.
void InstanceBus::disconnect()
{
    if (!m_connected)
        return;
    release();
    QDBusConnection(kConnection).unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnection);
    m_connected = false;
}

#include "instance_bus.moc"
