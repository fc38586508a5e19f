// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder until the open-file window is built.
#include "openfile/form3.h"

#include "openfile/openfile_host.h"

Form3::Form3(IOpenFileHost &, ISettingsStore &, QWidget *parent)
    : QWidget(parent)
{
}

Form3::~Form3() = default;

void Form3::Load() { }

void Form3::UnloadForShutdown()
{
    emit unloaded();
    deleteLater();
}
