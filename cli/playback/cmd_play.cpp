// vireo-cli play [--seconds N] [--replaygain off|track|album] [--preamp DB]
// FILE...: plays the files as the built-in player's play list does, one
// after another without gaps, printing "position S/LENGTH" lines once a
// second, each to its end or (intro play) for its first N seconds. The
// ReplayGain setting is the settings file's unless the options say otherwise.
#include "backends/audio/GstAudioDevice.h"
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/playback/CliOut.h"
#include "core/playback/PlayListPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

const char kUsage[] = "play [--seconds N] [--replaygain off|track|album] [--preamp DB] FILE...";

int usage(const QString &why)
{
    if (!why.isEmpty())
        cliError(QStringLiteral("play: ") + why);
    cliError(QStringLiteral("usage: vireo-cli ") + QLatin1String(kUsage));
    return 2;
}

} // namespace

int cmdPlay(const QStringList &args)
{
    int seconds = -1;
    vireo::ReplayGainPlayback rg = vireo::loadReplayGainPlayback();
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--seconds")) {
            bool ok = false;
            seconds = hasValue ? args[++i].toInt(&ok) : -1;
            if (!ok || seconds < 0 || seconds > 100)
                return usage(QStringLiteral("--seconds takes a whole number from 0 to 100"));
        } else if (a == QLatin1String("--replaygain")) {
            if (!hasValue || !vireo::parseReplayGainMode(args[++i], &rg.mode))
                return usage(QStringLiteral("--replaygain is off, track or album"));
        } else if (a == QLatin1String("--preamp")) {
            if (!hasValue || !vireo::parsePreampDb(args[++i], &rg.preampDb))
                return usage(QStringLiteral("--preamp takes decibels from -15 to 15"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option ") + a);
        } else {
            files << a;
        }
    }
    if (files.isEmpty())
        return usage(QString());

    vireo::PlayListPlayer list(vireo::gstAudioDeviceFactory([rg] { return rg; }));
    QVector<vireo::PlayListEntry> rows;
    for (const QString &f : files)
        rows << vireo::PlayListEntry::fromPath(f);
    list.setRows(rows);
    list.setIntroPlay(seconds >= 0);
    if (seconds >= 0)
        list.setIntroSeconds(seconds);

    vireo::PlayerSlot &slot = list.slot();
    int status = 0;
    QString playing;  // the file announced last, until its end is told
    const vireo::TcmxMP3 *playingOn = nullptr; // the player it was announced on
    int lastSeconds = 0;
    // Intro play cuts a file at its intro length, which the last progress
    // line (once a second) may not have reached.
    const auto stoppedAt = [&] { return seconds >= 0 ? std::max(lastSeconds, seconds) : lastSeconds; };
    const auto finishPlaying = [&](bool ended) {
        if (playing.isEmpty())
            return;
        cliPrint(ended ? QStringLiteral("ended %1").arg(playing)
                       : QStringLiteral("stopped %1 at %2").arg(playing).arg(stoppedAt()));
        playing.clear();
    };
    const auto announce = [&] {
        const vireo::TcmxMP3 *p = slot.player();
        if (!p || p->FileName() == playing)
            return;
        // The same player going on with another file: the file before it
        // played to its end and the next one joined it seamlessly.
        finishPlaying(p == playingOn);
        playing = p->FileName();
        playingOn = p;
        lastSeconds = 0;
        cliPrint(QStringLiteral("playing %1 length %2").arg(playing).arg(p->length()));
    };

    QEventLoop loop;
    QObject::connect(&slot, &vireo::PlayerSlot::progress, &loop, [&](int s) {
        lastSeconds = s;
        cliPrint(QStringLiteral("position %1/%2 %3").arg(s).arg(slot.barMaximum()).arg(vireo::progressCaption(s)));
    });
    QObject::connect(&slot, &vireo::PlayerSlot::ended, &loop, [&] { finishPlaying(true); });
    QObject::connect(&list, &vireo::PlayListPlayer::trackChanged, &loop, announce);
    QObject::connect(&list, &vireo::PlayListPlayer::errorOccurred, &loop, [&](const QString &m) {
        const int row = list.selected();
        const QString file = row >= 0 && row < list.rows().size() ? list.rows()[row].path : QString();
        cliError(file.isEmpty() || m.contains(file) ? m : QStringLiteral("%1: %2").arg(file, m));
        status = 1;
    });
    // The list is done when, once the events of a step have settled, nothing plays.
    QObject::connect(&slot, &vireo::PlayerSlot::stateChanged, &loop, [&] {
        QTimer::singleShot(0, &loop, [&] {
            const vireo::PlayerMode m = list.mode();
            if (m != vireo::PlayerMode::Playing && m != vireo::PlayerMode::Paused)
                loop.quit();
        });
    });

    list.setSelected(0);
    list.play();
    if (list.mode() == vireo::PlayerMode::Playing)
        loop.exec();
    finishPlaying(false);
    list.stop();
    return status;
}

static const CommandRegistration reg{"play", cmdPlay, kUsage};
