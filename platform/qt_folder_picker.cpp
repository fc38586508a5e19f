// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_folder_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace {

// Room left around the picker on a screen too small for its natural size.
constexpr int kScreenMargin = 8;

// Sizes the picker to fit the owner's screen, every control within it, and centres its
// frame over the owner's window.
void placeOver(QFileDialog &dialog, const QWidget *owner)
{
    const QScreen *screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry().adjusted(
        kScreenMargin, kScreenMargin, -kScreenMargin, -kScreenMargin);
    // The title bar and borders of the window it is centred over stand in for its own.
    const QWidget *window = owner != nullptr ? owner->window() : nullptr;
    const QSize frameExtra
        = window != nullptr ? window->frameGeometry().size() - window->size() : QSize();
    const QSize room = (area.size() - frameExtra).expandedTo(QSize(1, 1));
    const QSize size = dialog.sizeHint().boundedTo(room).expandedTo(dialog.minimumSizeHint());
    dialog.resize(size);
    QRect frame(QPoint(), size + frameExtra);
    frame.moveCenter(window != nullptr ? window->frameGeometry().center() : area.center());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    dialog.move(frame.topLeft());
}

} // namespace

void QtFolderPicker::PickFolder(QWidget *owner, const QString &title, Answer answer)
{
    auto *dialog = new QFileDialog(owner, title, m_start.isEmpty() ? QDir::homePath() : m_start);
    dialog->setObjectName(QStringLiteral("FolderPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    // Links are kept as the user chose them, so the playlist shows the path that was
    // picked; only folders of the local file system can be confirmed.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    dialog->setSupportedSchemes({ QStringLiteral("file") });
    QObject::connect(dialog, &QDialog::finished, dialog,
        [dialog, answer, opener = QPointer<QWidget>(owner)](int result) {
            // The focus goes back to the window the picker was opened from.
            if (opener && opener->isVisible()) {
                opener->window()->raise();
                opener->window()->activateWindow();
            }
            QString folder;
            if (result == QDialog::Accepted) {
                const QList<QUrl> chosen = dialog->selectedUrls();
                if (!chosen.isEmpty() && chosen.first().isLocalFile())
                    folder = chosen.first().toLocalFile();
            }
            if (answer)
                answer(folder);
        });
    // Modal to the owner only, and shown without an event loop of its own: the call
    // returns at once.
    dialog->setWindowModality(Qt::WindowModal);
    placeOver(*dialog, owner);
    dialog->open();
}
