// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop.h"

#include "desktop/form2.h"
#include "desktop/frm_icon.h"
#include "desktop/player_commands.h"
#include "desktop/remote_control.h"
#include "desktop/set_wave_volume.h"
#include "platform/wave_out.h"
#include "player/form1.h"

#include <QPointer>

// The tray menu's way to the main window; does nothing before attach() or after the
// main window is gone.
class Desktop::MainWindowCommands final : public IPlayerCommands
{
public:
    void doit(std::int16_t code) override
    {
        if (form1 != nullptr && !form1->isShutDown())
            form1->doit(code);
    }
    void showMainWindow() override
    {
        if (form1 != nullptr && !form1->isShutDown())
            form1->showFromTray();
    }

    QPointer<Form1> form1;
};

Desktop::Desktop(IWaveOut &waveOut)
    : m_waveOut(waveOut)
    , m_commands(std::make_unique<MainWindowCommands>())
    , m_about(std::make_unique<Form2>())
    , m_tray(std::make_unique<frmIcon>(*m_commands))
{
    QObject::connect(m_about.get(), &Form2::deviceChanged, m_about.get(), [this] {
        if (m_deviceChanged)
            m_deviceChanged();
    });
}

Desktop::~Desktop() = default;

void Desktop::attach(Form1 &form1)
{
    m_commands->form1 = &form1;
    m_remote = std::make_unique<RemoteControl>(form1);
    (void)m_remote->start();
}

void Desktop::LoadTray()
{
    m_tray->Load();
}

void Desktop::UnloadTray()
{
    m_tray->Unload();
}

bool Desktop::HasTray() const
{
    return m_tray->hasIcon();
}

int Desktop::AlternateVolume() const
{
    return m_about->checkValue();
}

void Desktop::SetAlternateVolume(int value)
{
    m_about->setCheckValue(value);
}

void Desktop::ToggleAbout()
{
    if (m_about->isVisible())
        m_about->hide();
    else
        m_about->showAbout();
}

bool Desktop::AboutVisible() const
{
    return m_about->isVisible();
}

void Desktop::UnloadAbout()
{
    m_about->hide();
}

void Desktop::VolumeChanged(int barValue)
{
    modCommon::SetWaveVolume(static_cast<float>(barValue) / 100.0F, *m_about, m_waveOut);
}

void Desktop::ReadVolume(QObject *context, std::function<void(int barValue)> answer)
{
    m_waveOut.waveOutGetVolume(
        m_about->device(), context, [answer = std::move(answer)](std::uint32_t volume) {
            answer(modCommon::BarValue(volume));
        });
}

void Desktop::SetDeviceChangedHandler(std::function<void()> handler)
{
    m_deviceChanged = std::move(handler);
}
