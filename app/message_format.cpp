// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_format.h"

#include <QString>
#include <QtGlobal>

void UseUserMessageFormat()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qSetMessagePattern(QStringLiteral("zelo: %{if-category}%{category}: %{endif}%{message}"));
    else
        qSetMessagePattern(QStringLiteral("zelo: %{if-debug}%{category}: %{endif}%{message}"));
}
