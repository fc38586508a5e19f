// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_folder_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

void QtFolderPicker::PickFolder(QWidget *owner, const QString &title, Answer answer)
{
    auto *dialog = new QFileDialog(owner, title, QDir::homePath());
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
    dialog->open();
}
