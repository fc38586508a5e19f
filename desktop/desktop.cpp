// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop.h"

#include "desktop/form2.h"
#include "desktop/frm_icon.h"
#include "desktop/remote_control.h"
#include "desktop/set_wave_volume.h"
#include "platform/wave_out.h"
#include "player/player_commands.h"
#include "player/player_view.h"

// The tray menu's way to the main window: does nothing before attach() and from the main
// window's shutdown on.
class Desktop::AttachedPlayer final : public IPlayerCommands, private IPlayerWatcher
{
public:
    // Registers for the view's notifications as well, because playerShutDown() is what clears the
    // two pointers again.
    void attach(IPlayerView &view, IPlayerCommands &commands)
    {
        m_view = &view;
        m_commands = &commands;
        view.watch(*this);
    }
    void doit(std::int16_t code) override
    {
        if (takesCommands())
            m_commands->doit(code);
    }
    void showMainWindow() override
    {
        if (takesCommands())
            m_commands->showMainWindow();
    }
    void setVolumeBar(int value) override
    {
        if (takesCommands())
            m_commands->setVolumeBar(value);
    }
    void PlayFrom(std::int32_t SPos) override
    {
        if (takesCommands())
            m_commands->PlayFrom(SPos);
    }
    void openFiles(const QStringList &paths) override
    {
        if (takesCommands())
            m_commands->openFiles(paths);
    }

private:
    // The pointer test covers the time before attach() and after playerShutDown(); isShutDown()
    // covers a view that already reports its shutdown while the pointers are still set.
    [[nodiscard]] bool takesCommands() const { return m_view != nullptr && !m_view->isShutDown(); }
    void playbackChanged() override { }
    void trackChanged() override { }
    void durationChanged() override { }
    void seeked(double) override { }
    void volumeBarChanged() override { }
    void playerShutDown() override
    {
        m_view = nullptr;
        m_commands = nullptr;
    }

    IPlayerView *m_view = nullptr;
    IPlayerCommands *m_commands = nullptr;
};

// The tray menu keeps a reference to m_player, so m_player must be declared, and thus built,
// before m_tray and destroyed after it. This lets the tray exist before there is a main window.
Desktop::Desktop(IWaveOut &waveOut)
    : m_waveOut(waveOut)
    , m_player(std::make_unique<AttachedPlayer>())
    , m_about(std::make_unique<Form2>())
    , m_tray(std::make_unique<frmIcon>(*m_player))
{
    // The handler is looked up when the signal arrives, so it can be set or replaced after
    // construction; an empty one is skipped.
    QObject::connect(m_about.get(), &Form2::deviceChanged, m_about.get(), [this] {
        if (m_deviceChanged)
            m_deviceChanged();
    });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
Desktop::~Desktop() = default;

// The result of start() is dropped on purpose: the player runs on without the remote control.
void Desktop::attach(IPlayerView &view, IPlayerCommands &commands)
{
    m_player->attach(view, commands);
    m_remote = std::make_unique<RemoteControl>(view, commands);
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

// Only hides the window. The object stays, so AlternateVolume() and the choice of device still
// read its check box.
void Desktop::UnloadAbout()
{
    m_about->hide();
}

// The bar's value becomes a fraction, so 75 is passed on as 0.75.
void Desktop::VolumeChanged(int barValue)
{
    wavevolume::SetWaveVolume(static_cast<float>(barValue) / 100.0F, *m_about, m_waveOut);
}

// The device is the one chosen at the time of the call. The raw volume is turned into a bar value
// before the caller's function gets it.
void Desktop::ReadVolume(QObject *context, std::function<void(int barValue)> answer)
{
    m_waveOut.waveOutGetVolume(
        m_about->device(), context, [answer = std::move(answer)](std::uint32_t volume) {
            answer(wavevolume::BarValue(volume));
        });
}

void Desktop::SetDeviceChangedHandler(std::function<void()> handler)
{
    m_deviceChanged = std::move(handler);
}
