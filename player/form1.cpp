// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls: their places, sizes, colours and wiring.
#include "player/form1.h"

#include "platform/accessible_roles.h"
#include "platform/inverted_scroll_bar.h"
#include "platform/picture_button.h"
#include "platform/twips.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <utility>

namespace {

using twips::Rect;

QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &rect, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Titles, file names and error texts are data, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setFont(twips::NarrowSansFont(kLabelPointSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Black label with green text and a one-pixel border: the header and time labels.
QLabel *makeHeaderLabel(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *label = makeLabel(parent, name, rect, QString());
    label->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #000000; color: #00c000; border: 1px solid #808080; }"));
    return label;
}

} // namespace

Form1::Form1(const Form1Services &services, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    accessibleroles::SetWindowRole(*this, QAccessible::Window);
    setWindowTitle(QStringLiteral("Zelo"));
    setWindowIcon(ApplicationIcon());
    setFixedSize(Rect(0, 0, 2640, 960).size());
    setAcceptDrops(true);
    setFont(twips::SansFont(9.75));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    buildControls();
    connectControls();
    connectKeys();
    m_form4 = new Form4(*this, m_services.settings, m_services.folders);
    // What the advance at the end would choose may change with the playlist or the shuffle
    // switch: the queued track is chosen again.
    PlaylistStore &playlist = m_form4->store();
    connect(&playlist, &QAbstractItemModel::rowsInserted, this, &Form1::queueNext);
    connect(&playlist, &QAbstractItemModel::rowsRemoved, this, &Form1::queueNext);
    connect(&playlist, &QAbstractItemModel::modelReset, this, &Form1::queueNext);
    connect(&playlist, &QAbstractItemModel::layoutChanged, this, &Form1::queueNext);
    connect(m_form4->Check1, &QPushButton::toggled, this, &Form1::queueNext);
}

void Form1::buildControls()
{
    Label8 = makeLabel(
        this, QStringLiteral("Label8"), Rect(0, 0, 2535, 255), QStringLiteral("<insert file>"));
    Label8->setStyleSheet(QStringLiteral("QLabel { background-color: #000000; color: #00ff00; }"));
    Label5 = makeHeaderLabel(this, QStringLiteral("Label5"), Rect(0, 240, 615, 255));
    Label2 = makeHeaderLabel(this, QStringLiteral("Label2"), Rect(600, 240, 615, 255));
    Label4 = makeHeaderLabel(this, QStringLiteral("Label4"), Rect(1200, 240, 615, 255));
    Label3 = makeHeaderLabel(this, QStringLiteral("Label3"), Rect(1800, 240, 735, 255));
    Label3->installEventFilter(this);
    // A screen reader switches the time mode as a click does.
    accessibleroles::SetDefaultAction(
        *Label3, QAccessibleActionInterface::pressAction(), [this] { Label3Click(); });

    const auto button
        = [this](Picture picture, const char *name, const char *accessible, QRect rect) {
              QPushButton *b = MakePictureButton(
                  picture, QString::fromLatin1(name), QString::fromLatin1(accessible), this);
              b->setGeometry(rect);
              return b;
          };
    Command5 = button(Picture::Eject, "Command5", "Open", Rect(0, 480, 375, 255));
    Command7 = button(Picture::Previous, "Command7", "Previous", Rect(360, 480, 375, 255));
    Command3 = button(Picture::Pause, "Command3", "Pause", Rect(720, 480, 375, 255));
    Command2 = button(Picture::Stop, "Command2", "Stop", Rect(1080, 480, 375, 255));
    Command1 = button(Picture::Play, "Command1", "Play", Rect(1440, 480, 375, 255));
    Command8 = button(Picture::Next, "Command8", "Next", Rect(1800, 480, 375, 255));
    Command9 = button(Picture::Playlist, "Command9", "Playlist", Rect(2160, 480, 375, 255));
    Command4 = button(Picture::About, "Command4", "About", Rect(1800, 720, 375, 255));
    Command6 = button(Picture::Minimize, "Command6", "Minimize", Rect(2160, 720, 375, 255));
    Command6->setToolTip(QStringLiteral("minimize"));

    HScroll1 = new SeekBar(this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(Rect(0, 720, 1815, 255));
    HScroll1->setRange(0, 100);
    HScroll1->setAccessibleName(QStringLiteral("Seek"));
    // On the Tab path in rows as it stands: after the first row of buttons, before About.
    setTabOrder(Command9, HScroll1);

    // 100 at the top, 0 at the bottom, for the arrows and clicks as for the drawing.
    VScroll1 = new InvertedScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(Rect(2520, 0, 135, 975));
    VScroll1->setRange(0, 100);
    VScroll1->setPageStep(10);
    VScroll1->setSingleStep(1);
    VScroll1->setValue(100);
    VScroll1->setAccessibleName(QStringLiteral("Volume"));

    // Values that are kept in controls but never seen; hidden, so that assistive technology
    // does not present them as shown.
    Label6 = makeLabel(this, QStringLiteral("Label6"), Rect(2280, 1920, 1815, 255), QString());
    Label6->setVisible(false);
    Label7 = makeLabel(this, QStringLiteral("Label7"), Rect(2280, 2400, 1935, 255), QString());
    Label7->setVisible(false);
    check1 = new QScrollBar(Qt::Vertical, this);
    check1->setObjectName(QStringLiteral("check1"));
    check1->setGeometry(Rect(1440, 2040, 375, 1215));
    check1->setRange(0, 2);
    check1->setVisible(false);
    Check2 = new QCheckBox(QStringLiteral("Check2"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(Rect(3000, 840, 735, 255));
    Check2->setVisible(false);
    Label1 = makeLabel(this, QStringLiteral("Label1"), Rect(5280, 2400, 855, 255), QString());
    Label1->setFrameShape(QFrame::Box);
    Label1->setVisible(false);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(400);
    m_openTimer = new QTimer(this);
    m_openTimer->setObjectName(QStringLiteral("openTimer"));
    m_openTimer->setInterval(kOpenTimeoutMs);
    m_openTimer->setSingleShot(true);
    // A coarse timer may fire a twentieth early: the bound is five full seconds.
    m_openTimer->setTimerType(Qt::PreciseTimer);
}

void Form1::connectControls()
{
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9Click);
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3Tick);
    connect(Timer4, &QTimer::timeout, this, &Form1::Timer4Tick);
    connect(m_openTimer, &QTimer::timeout, this, &Form1::OpenTimedOut);
    // Whatever loads or releases a track tells it by one of these.
    connect(this, &Form1::playbackChanged, this, &Form1::markPlayingEntry);
    connect(this, &Form1::playbackChanged, this, &Form1::showPlaybackState);
    // Qt lets a button up whenever the mouse or the focus leaves it; while paused it stays
    // pressed.
    connect(Command3, &QPushButton::released, this, [this] { Command3->setDown(state.Paused); });
    connect(this, &Form1::trackChanged, this, &Form1::markPlayingEntry);
    // The seek bar seeks while its thumb is dragged, and at every other change the user
    // makes.
    connect(HScroll1, &QScrollBar::sliderMoved, this, &Form1::HScroll1Scroll);
    connect(HScroll1, &SeekBar::seekRequested, this, &Form1::HScroll1Change);
    // The volume bar acts on every change except during a drag, and on its release. A
    // value read from the device is shown, not sent back.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_volumeFromDevice)
            return;
        ++m_volumeEvents;
        if (!VScroll1->isSliderDown())
            VScroll1Change(value);
    });
    connect(VScroll1, &QScrollBar::sliderPressed, this, [this] { ++m_volumeEvents; });
    connect(
        VScroll1, &QScrollBar::sliderReleased, this, [this] { VScroll1Change(VScroll1->value()); });
}

void Form1::showEvent(QShowEvent *event)
{
    windowplace::Settle(*this, m_place);
    QWidget::showEvent(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Label3)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // A double click is press, release, double click, release: its first release was
        // the click, so the release that ends it is none.
        m_label3DoubleClicked = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        if (!std::exchange(m_label3DoubleClicked, false))
            Label3Click();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
