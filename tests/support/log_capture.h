// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>
#include <string>

// Collects what is logged while it lives, from any thread, instead of printing it.
class LogCapture
{
public:
    LogCapture()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The warnings (and worse) logged so far under category, in order.
    [[nodiscard]] QStringList warnings(const QString &category) const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        QStringList texts;
        for (const Entry &entry : m_entries) {
            if (entry.category == category && entry.type != QtDebugMsg && entry.type != QtInfoMsg)
                texts.append(entry.text);
        }
        return texts;
    }

    // Every message logged so far under one of the program's own categories ("zelo.*").
    [[nodiscard]] QStringList ours() const
    {
        const std::lock_guard<std::mutex> lock(mutex());
        QStringList texts;
        for (const Entry &entry : m_entries) {
            if (entry.category.startsWith(QStringLiteral("zelo.")))
                texts.append(entry.category + QStringLiteral(": ") + entry.text);
        }
        return texts;
    }

    // ours() as one text, for a failure message.
    [[nodiscard]] std::string text() const { return ours().join(u'\n').toStdString(); }

private:
    struct Entry
    {
        QString category;
        QtMsgType type;
        QString text;
    };

    static std::mutex &mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static LogCapture *&current()
    {
        static LogCapture *instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const std::lock_guard<std::mutex> lock(mutex());
        if (current() != nullptr)
            current()->m_entries.append(
                { QString::fromLatin1(context.category ? context.category : ""), type, text });
    }

    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
