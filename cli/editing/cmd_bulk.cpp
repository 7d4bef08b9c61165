// vireo-cli bulk FILE... [--artist A] [--album B] [--year Y] [--genre G]
// [--album-artist A] [--disc N[/M]] [--number-from N] [--encoding ANSI|Unicode|UTF-8] [--v1] [--v2]: the bulk
// tag editor without its window. The files are taken into the library of the
// program folder; the fields given are ticked, every other box unticked; the
// tags written are those the files have (--v1/--v2 also make them where
// missing); --number-from numbers the files in the order given. A file whose
// save would lose text (the tag code page, an ID3v1 field's width) is left
// alone unless --accept-loss. The save can be taken back with `undo`.
#include "cli/FileArguments.h"
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"

#include "core/editing/BulkEditModel.h"
#include "core/editing/UndoJournal.h"
#include "core/platform/FileAccess.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace vireo::editing;

namespace {

int usage()
{
    std::fputs("usage: vireo-cli bulk FILE... [--artist A] [--album B] [--year Y] [--genre G] [--album-artist A]"
               " [--disc N[/M]] [--number-from N]"
               " [--encoding ANSI|Unicode|UTF-8] [--v1] [--v2] [--accept-loss] [--repair-damaged] [--no-undo]\n",
               stderr);
    return 2;
}

int cmdBulk(const QStringList &args)
{
    QStringList files;
    QHash<QString, QString> values;
    bool forceV1 = false, forceV2 = false, keepUndo = true, acceptLoss = false, repair = false;
    const QStringList valued = {QStringLiteral("--artist"),       QStringLiteral("--album"),
                                QStringLiteral("--year"),         QStringLiteral("--genre"),
                                QStringLiteral("--album-artist"), QStringLiteral("--disc"),
                                QStringLiteral("--number-from"),  QStringLiteral("--encoding")};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (valued.contains(a)) {
            if (i + 1 >= args.size())
                return usage();
            values.insert(a, args[++i]);
        } else if (a == u"--v1") {
            forceV1 = true;
        } else if (a == u"--v2") {
            forceV2 = true;
        } else if (a == u"--no-undo") {
            keepUndo = false;
        } else if (a == u"--accept-loss") {
            acceptLoss = true;
        } else if (a == u"--repair-damaged") {
            repair = true;
        } else if (a.startsWith(u"--")) {
            cliError(QStringLiteral("unknown option %1").arg(a));
            return usage();
        } else {
            files.append(QFileInfo(a).absoluteFilePath()); // the library keys files by full path
        }
    }
    if (files.isEmpty() || values.isEmpty() || (values.size() == 1 && values.contains(QStringLiteral("--encoding"))))
        return usage();
    int numberFrom = 0;
    if (values.contains(QStringLiteral("--number-from"))) {
        bool ok = false;
        numberFrom = values.value(QStringLiteral("--number-from")).toInt(&ok);
        if (!ok || numberFrom < 1) {
            cliError(QStringLiteral("--number-from needs a number of 1 or more"));
            return 2;
        }
    }
    if (values.contains(QStringLiteral("--disc")) && !isDiscText(values.value(QStringLiteral("--disc")))) {
        cliError(QStringLiteral("--disc needs a number, or a number and the count of discs (1/2)"));
        return 2;
    }
    int encoding = -1;
    if (values.contains(QStringLiteral("--encoding"))) {
        encoding = int(BulkEditModel::encodingEntries().indexOf(values.value(QStringLiteral("--encoding"))));
        if (encoding < 0) {
            cliError(QStringLiteral("--encoding is ANSI, Unicode or UTF-8"));
            return 2;
        }
    }
    if (!checkFileArguments("bulk", files))
        return 1;

    LibrarySession session;
    UndoJournal journal;
    BulkEditModel model(session.store(), keepUndo ? &journal : nullptr);
    for (const QString &f : files) {
        const vireo::FileStat st = vireo::statFile(f);
        model.addTrack(session.store().FindOrRead(f, st.dosDate, st.size, nullptr, st.stamp()));
    }
    model.prepareShow();
    // A tag box the options tick makes the tag where a file lacks it.
    if (forceV1)
        model.setV1Enabled(true, true);
    if (forceV2)
        model.setV2Enabled(true, true);
    model.encodingIndex = encoding;
    model.repairDamaged = repair;
    // A value given is asked for, whatever the box opened with (a file
    // another program changed since the library read it gets it too).
    const auto take = [&](const char *option, bool &tick, ComboState &box) {
        tick = values.contains(QLatin1String(option));
        if (tick) {
            box.text = values.value(QLatin1String(option));
            box.selected = int(box.items.indexOf(box.text));
            box.shown = mixedValues();
        }
    };
    take("--artist", model.chkArtist, model.artist);
    take("--album", model.chkAlbum, model.album);
    take("--year", model.chkYear, model.year);
    take("--genre", model.chkGenre, model.selGenre);
    take("--album-artist", model.chkAlbumArtist, model.albumArtist);
    take("--disc", model.chkDisc, model.disc);
    model.chkTitle = model.chkComment = false;
    model.chkEncodedBy = model.chkCopyright = model.chkOriginal = model.chkUrl = model.chkComposer = false;
    model.chkTrack = numberFrom > 0;
    if (model.chkTrack) {
        for (int r = 1; r <= model.rowCount(); ++r) {
            const QString n = QString::number(numberFrom + r - 1);
            model.v1Grid[r][BulkEditModel::V1Track] = n;
            model.v2Grid[r][BulkEditModel::V2Track] = n;
        }
    }
    if (!model.v1Enabled && !model.v2Enabled()) {
        cliError(QStringLiteral("the files have no tag; say which to write with --v1 and/or --v2"));
        return 2;
    }
    if (const QString problem = model.valueError(); !problem.isEmpty()) {
        cliError(problem + QStringLiteral("; nothing written"));
        return 2;
    }
    SaveProgressLine line(QStringLiteral("bulk"));
    const SaveOutcome out =
        model.save(line.callback(), [acceptLoss](const QString &, const QStringList &) { return acceptLoss; });
    line.clear();
    const int status = reportSave("bulk", out);
    if (!repair && std::any_of(out.failures.cbegin(), out.failures.cend(), [](const FileFailure &f) {
            return f.result.code() == vireo::ErrorCode::Damaged;
        }))
        cliError(QStringLiteral("--repair-damaged replaces the damaged tags"));
    return session.finish() ? status : 1;
}

const CommandRegistration reg{"bulk", cmdBulk,
                              "bulk FILE... [--artist A] [--album B] [--year Y] [--genre G] [--album-artist A]"
                              " [--disc N[/M]] [--number-from N]"
                              " [--encoding ANSI|Unicode|UTF-8] [--v1] [--v2] [--accept-loss] [--repair-damaged]"
                              " [--no-undo]"};

} // namespace
