#include "gui/playback/PlayerLauncher.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace vireo::gui {

namespace {
constexpr qint64 kFailureWindowMs = 10000;
} // namespace

PlayerLauncher::~PlayerLauncher()
{
    // A player still running belongs to the user now: its process object is
    // let go rather than destroyed, which would kill it.
    for (QProcess *p : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        p->disconnect(this);
        if (p->state() == QProcess::NotRunning) {
            delete p;
            continue;
        }
        p->setParent(nullptr);
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    }
}

void PlayerLauncher::report(const PlayerCommand &command, const QString &reason, bool notFound)
{
    // After the play command has returned, as a window's own message would come.
    QTimer::singleShot(0, this, [this, command, reason, notFound] { emit failed(command, reason, notFound); });
}

void PlayerLauncher::launch(const PlayerCommand &command)
{
    if (command.kind == PlayerCommand::BuiltIn)
        return;
    const QString program = command.program.contains(u'/') ? command.program
                                                           : QStandardPaths::findExecutable(command.program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        report(command, QString(), true);
        return;
    }
    auto *p = new QProcess(this);
    p->setProgram(program);
    p->setArguments(command.arguments);
    p->setWorkingDirectory(command.workingFolder);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    connect(p, &QProcess::errorOccurred, this, [this, p, command](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        report(command, p->errorString(), true);
        p->deleteLater();
    });
    // Only the end of what it writes is kept: a player may talk for hours.
    auto said = std::make_shared<QByteArray>();
    connect(p, &QProcess::readyReadStandardError, p, [p, said] {
        *said += p->readAllStandardError();
        if (said->size() > 4096)
            *said = said->right(4096);
    });
    QElapsedTimer started;
    started.start();
    connect(p, &QProcess::finished, this, [this, p, command, said, started](int code, QProcess::ExitStatus status) {
        // A failure shows at once; a player the user quits much later with
        // some status of its own is no failure of this command.
        if (status == QProcess::NormalExit && code != 0 && started.elapsed() < kFailureWindowMs) {
            *said += p->readAllStandardError();
            // The opener's own last words say why (xdg-open: "no method available ...").
            const QList<QByteArray> lines = said->trimmed().split('\n');
            QString reason = QString::fromLocal8Bit(lines.last()).trimmed();
            if (reason.size() > 300)
                reason = reason.left(300) + u'…';
            report(command, QStringLiteral("%1 (exit %2)").arg(reason).arg(code).trimmed(), false);
        }
        p->deleteLater();
    });
    p->start();
}

} // namespace vireo::gui
