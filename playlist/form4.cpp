// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder until the playlist window is built: keeps the store and the shuffle value.
#include "playlist/form4.h"

#include "playlist/playlist_store.h"

#include <QLabel>

Form4::Form4(IPlaylistHost &host, ISettingsStore &settings, IFolderPicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_settings(settings)
    , m_picker(picker)
    , m_store(new PlaylistStore(this))
{
    Label2 = new QLabel(QStringLiteral("Label2"), this);
}

Form4::~Form4() = default;

void Form4::Load()
{
    m_loaded = true;
}

void Form4::Unload()
{
    m_loaded = false;
}

PlaylistStore &Form4::store()
{
    return *m_store;
}

int Form4::selectedIndex() const
{
    return -1;
}

void Form4::setSelectedIndex(int) { }

std::int16_t Form4::shuffleValue() const
{
    return m_shuffle;
}

void Form4::setShuffleValue(std::int16_t value)
{
    Load();
    m_shuffle = value;
}

QString Form4::label2Caption() const
{
    return Label2->text();
}

void Form4::setLabel2Caption(const QString &text)
{
    Label2->setText(text);
}

void Form4::Command1Click() { }
void Form4::Command2Click() { }
void Form4::Command3Click() { }
void Form4::Command4Click() { }
void Form4::PlNamesDblClick() { }
void Form4::dropPaths(const QStringList &) { }
