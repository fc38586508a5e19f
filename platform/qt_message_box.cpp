// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_message_box.h"

#include <QMessageBox>

void QtMessageBox::ShowMessage(QWidget *owner, const QString &text)
{
    QMessageBox::information(owner, QStringLiteral("Zelo"), text, QMessageBox::Ok);
}
