// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shutdown and termination of the player.
#include "player/form1.h"

#include "common/numbers.h"
#include "common/path_routines.h"
#include "openfile/form3.h"
#include "platform/settings_store.h"
#include "platform/window_place.h"
#include "player/desktop_companion.h"
#include "playlist/form4.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

std::int16_t storedInt16(ISettingsStore &settings, const QString &key)
{
    return modCommon::ToInt16(
        modCommon::LeadingNumber(settings.GetSetting(key, QStringLiteral("0"))));
}

} // namespace

void Form1::Load(const QString &commandLine)
{
    ISettingsStore &settings = m_services.settings;
    if (m_services.desktop) {
        m_services.desktop->LoadTray();
        // With no tray to bring it back, the window keeps a taskbar entry.
        if (!m_services.desktop->HasTray())
            setWindowFlag(Qt::Tool, false);
    }
    state.Playing = false;
    state.Paused = false;
    state.sens = 1;
    m_place = windowplace::Restore(*this, settings, QStringLiteral("left"), QStringLiteral("top"));
    check1->setValue(storedInt16(settings, QStringLiteral("time")));
    m_alternateVolume = storedInt16(settings, QStringLiteral("volume"));
    if (m_services.desktop) {
        m_services.desktop->SetAlternateVolume(m_alternateVolume);
        m_services.desktop->SetDeviceChangedHandler([self = QPointer<Form1>(this)] {
            if (self)
                self->readDeviceVolume();
        });
    }
    // The bar starts where the device stands, so its first move does not jump the volume.
    readDeviceVolume();
    m_form4->Load();
    m_form4->setShuffleValue(storedInt16(settings, QStringLiteral("shuffle")));
    CleanUP();
    playCommandLine(commandLine);
    show();
}

void Form1::playCommandLine(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return;
    Label7->setText(modCommon::FolderPart(commandLine.mid(1)));
    // The quotes go on both sides even when the path holds no separator.
    const QString inner = commandLine.mid(1, commandLine.size() - 2);
    Label6->setText(modCommon::FileNamePart(inner));
    PlayIt();
}

void Form1::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    ISettingsStore &settings = m_services.settings;
    StopIt();
    if (m_services.desktop)
        m_alternateVolume = static_cast<std::int16_t>(m_services.desktop->AlternateVolume());
    settings.SaveSetting(
        QStringLiteral("volume"), modCommon::NumberText(std::int64_t { m_alternateVolume }));
    if (m_services.desktop)
        m_services.desktop->UnloadAbout();
    if (m_form3)
        m_form3->UnloadForShutdown();
    m_form4->Unload();
    if (m_services.desktop)
        m_services.desktop->UnloadTray();
    windowplace::Save(*this, m_place, settings, QStringLiteral("left"), QStringLiteral("top"));
    settings.SaveSetting(
        QStringLiteral("time"), modCommon::NumberText(std::int64_t { check1->value() }));
    emit shutDown();
}

Form1::~Form1()
{
    StopIt();
    delete m_form3;
    delete m_form4;
}

void Form1::closeEvent(QCloseEvent *event)
{
    Unload();
    m_form4->hide();
    event->accept();
}

void Form1::VScroll1Change(int value)
{
    if (m_services.desktop)
        m_services.desktop->VolumeChanged(value);
}

void Form1::readDeviceVolume()
{
    if (!m_services.desktop)
        return;
    const std::uint64_t asked = ++m_volumeEvents;
    m_services.desktop->ReadVolume(this, [this, asked](int barValue) {
        if (asked != m_volumeEvents || VScroll1->isSliderDown())
            return;
        m_volumeFromDevice = true;
        VScroll1->setValue(barValue);
        m_volumeFromDevice = false;
    });
}
