// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class IOpenFileHost;
class ISettingsStore;

// The open-file window "Open a file..": drive, folder, file-type and file lists. It exists
// only while open: the main window creates it on each opening and it deletes itself when
// it closes (after the closing steps). Modeless.
class Form3 final : public QWidget
{
    Q_OBJECT
public:
    Form3(IOpenFileHost &host, ISettingsStore &settings, QWidget *parent = nullptr);
    ~Form3() override;

    // The loading steps: place from "left3"/"top3", folder from "lastpath", drive from
    // "lastdrive" (each falling back when it no longer exists or cannot be read).
    void Load();
    // Closes the window as the player shuts down: the closing steps run without playback.
    void UnloadForShutdown();

signals:
    // Emitted once the window has run its closing steps.
    void unloaded();
};
