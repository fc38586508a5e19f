// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_message_box.h"

#include <QMessageBox>

void QtMessageBox::ShowMessage(QWidget *owner, const QString &text)
{
    // Modal to its window without holding up the window thread; the text may carry a file
    // name or an error text, so it is never read as markup.
    auto *box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Zelo"), text, QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("ZeloMessage"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
