// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hostile_text.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace hostile {

// Helps tests check that odd texts are shown literally and that no picture named in them gets
// loaded. Text puts a probe path into a row, ShownText and ShownToolTip read back what Qt
// displays, and GreenInkWidth measures painted text. OpenWatch creates the probe picture and then
// remembers whether anything opened it.
QString Text(const HostileText &row, const QString &probe)
{
    QString text = QString::fromUtf8(row.text);
    text.replace(QStringLiteral("%PROBE%"), probe);
    return text;
}

QString ShownText(const QLabel &label)
{
    QString text = label.text();
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString ShownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The tooltip's class is private to Qt, so it is found by class name; it derives from
        // QLabel, which makes the cast valid.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return ShownText(*static_cast<QLabel *>(widget));
    }
    return {};
}

int GreenInkWidth(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 32 && c.green() > c.red() + 16 && c.green() > c.blue() + 16) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    if (first < 0)
        return 0;
    // Gaps between inked columns count too: columns 10 to 29 at a pixel ratio of 2 give 20 / 2 =
    // 10.
    return static_cast<int>(std::lround((last - first + 1) / image.devicePixelRatio()));
}

OpenWatch::OpenWatch(const QString &path)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!picture.save(path, "PNG"))
        return;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    // Added only after the picture is saved, so the save's own opening is not counted.
    m_watch = inotify_add_watch(m_fd, path.toLocal8Bit().constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenWatch::opened()
{
    if (m_fd < 0)
        return false;
    alignas(inotify_event) std::array<char, 4096> buffer {};
    // The descriptor is non-blocking, so read fails once the queue is drained and the loop ends.
    // m_opened stays set for later calls.
    while (::read(m_fd, buffer.data(), buffer.size()) > 0)
        m_opened = true;
    return m_opened;
}

} // namespace hostile
