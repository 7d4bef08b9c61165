#pragma once
// What a window test needs to tell whether a save changed the files exactly
// as asked: a fingerprint of every file under a folder (SHA-256 of its
// bytes), mutagen's reading of files, and the frame-by-frame check of one
// save (every frame the save did not name keeps its bytes; mutagen reads the
// named ones as expected).
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vireo::gui::test {

// Path -> hex SHA-256 of every file under folder.
QMap<QString, QString> fileDigests(const QString &folder);
// mutagen's full reading of each file (its frames, pretty-printed) and the
// bytes of its ID3v1 block, one block per file.
QString mutagenReading(const QStringList &paths);
// The problems of one save from before to after: frames not named that
// changed, new frames, audio bytes changed, ID3v1 fields not named that
// changed, and mutagen's texts that are not as expected (key: text). The
// ID3v2 version must stay what before had (or be `version`; 0: no tag).
QStringList saveProblems(const QString &before, const QString &after, const QStringList &named,
                         const QJsonObject &expect = {}, const QStringList &v1named = {}, int version = -1);

} // namespace vireo::gui::test
