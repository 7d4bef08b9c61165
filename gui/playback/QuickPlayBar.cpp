/*
 * Builds and wires the quick-play controls, which live as plain pointers in a QuickPlayControls
 * value. showQuickPlay draws one state, on or off: the label's look, the transport actions, the
 * bar and the toggle's check. bindQuickPlay connects the toggle to PlayCommands and the pause,
 * stop and seek controls to a PlayerSlot, then draws the state PlayCommands already holds.
 * QuickPlayBar makes its own controls, all disabled, lays them out in a row, and on bind adds
 * Play, which only re-emits playRequested for the owner.
 */
#include "gui/playback/QuickPlayBar.h"

#include "core/playback/PlayCommands.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/playback/SeekBar.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace vireo::gui {

// Starts with an empty range and no caption; the real maximum and the text arrive later through
// barRangeChanged and barPositionChanged, connected in bindQuickPlay.
SeekBar *makeQuickPlayProgressBar(QWidget *parent)
{
    auto *bar = new SeekBar(parent);
    bar->setObjectName(QStringLiteral("SpTBXProgressBar1"));
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(QString());
    bar->setMaximumWidth(160);
    return bar;
}

// Every member of c is checked for null here, so a partial set of controls can be drawn too.
void showQuickPlay(const QuickPlayControls &c, bool on)
{
    if (c.label) {
        QFont f = c.label->font();
        f.setBold(on);
        c.label->setFont(f);
        // On makes the label bold and blue with a light grey glow. Off clears both, and
        // setGraphicsEffect(nullptr) deletes the old glow, so toggling does not pile up effects.
        if (on) {
            c.label->setStyleSheet(QStringLiteral("color: #0000FF;"));
            auto *glow = new QGraphicsDropShadowEffect(c.label);
            glow->setColor(QColor(0xC0, 0xC0, 0xC0));
            glow->setOffset(1, 1);
            glow->setBlurRadius(3);
            c.label->setGraphicsEffect(glow);
        } else {
            c.label->setStyleSheet(QString());
            c.label->setGraphicsEffect(nullptr);
        }
    }
    for (QAction *a : {c.play, c.pause, c.stop})
        if (a)
            a->setEnabled(on);
    if (c.bar)
        c.bar->setEnabled(on);
    // The toggle is only changed when it disagrees, e.g. when quick play was switched somewhere
    // else; its toggled signal then reaches setQuickPlay with the value just reported.
    if (c.toggle && c.toggle->isChecked() != on)
        c.toggle->setChecked(on);
}

// Precondition: toggle, pause and stop must be non-null, since they are used without checks; play
// is left unconnected for the owner.
void bindQuickPlay(const QuickPlayControls &c, PlayCommands *commands, PlayerSlot *quickPlayer)
{
    c.toggle->setCheckable(true);
    c.toggle->setEnabled(true);
    QObject::connect(c.toggle, &QAction::toggled, commands, &PlayCommands::setQuickPlay);
    // The look follows PlayCommands, not the click itself, so a change from any source redraws the
    // controls. The lambda copies the pointers in c, which must stay valid while the toggle lives.
    QObject::connect(commands, &PlayCommands::quickPlayChanged, c.toggle, [c](bool on) { showQuickPlay(c, on); });
    QObject::connect(c.pause, &QAction::triggered, quickPlayer, &PlayerSlot::pauseToggle);
    QObject::connect(c.stop, &QAction::triggered, quickPlayer, &PlayerSlot::stop);
    // Only a SeekBar can seek; a plain QProgressBar just shows progress.
    if (auto *seek = qobject_cast<SeekBar *>(c.bar))
        QObject::connect(seek, &SeekBar::seekRequested, quickPlayer, &PlayerSlot::seek);
    if (QProgressBar *bar = c.bar) {
        QObject::connect(quickPlayer, &PlayerSlot::barRangeChanged, bar, [bar](int max) { bar->setRange(0, max); });
        QObject::connect(quickPlayer, &PlayerSlot::barPositionChanged, bar,
                         [bar](int s, const QString &caption) {
                             bar->setValue(s);
                             bar->setFormat(caption);
                         });
    }
    // Draws the present state once, because quickPlayChanged only reports later changes.
    showQuickPlay(c, commands->quickPlayOn());
}

namespace {
// Shows the action as a tool button; the object name lets the button be found by name.
QToolButton *button(QWidget *parent, QAction *action, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(action);
    return b;
}
// Actions start disabled; showQuickPlay enables them when quick play is on.
QAction *action(QObject *parent, const QString &text)
{
    auto *a = new QAction(text, parent);
    a->setEnabled(false);
    return a;
}
} // namespace

QuickPlayBar::QuickPlayBar(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // Created disabled like the others, so the whole strip stays inert until bind enables the
    // toggle.
    m_c.toggle = action(this, texts::kQuickPlay);
    m_c.toggle->setCheckable(true);
    m_c.play = action(this, texts::kPlay);
    m_c.pause = action(this, texts::kPause);
    m_c.stop = action(this, texts::kStop);
    m_c.label = new QLabel(texts::kQuickPlay, this);
    m_c.bar = makeQuickPlayProgressBar(this);
    m_toggle = button(this, m_c.toggle, "btn_ClickPlay");
    m_play = button(this, m_c.play, "Btn1_Play");
    m_pause = button(this, m_c.pause, "Btn1_Pause");
    m_stop = button(this, m_c.stop, "Btn1_Stop");
    for (QWidget *w : std::initializer_list<QWidget *>{m_toggle, m_c.label, m_play, m_pause, m_stop, m_c.bar})
        lay->addWidget(w);
    // Starts in the off look; bind redraws it from the real state.
    showQuickPlay(m_c, false);
}

void QuickPlayBar::bind(PlayCommands *commands, PlayerSlot *quickPlayer)
{
    bindQuickPlay(m_c, commands, quickPlayer);
    // Play becomes a signal only, since this strip does not know the track list.
    connect(m_c.play, &QAction::triggered, this, &QuickPlayBar::playRequested);
}

} // namespace vireo::gui
