/*
 * Helpers that compare the files before and after a save. fileDigests hashes every file under a
 * folder, hidden files and subfolders included. mutagenReading and saveProblems both run the
 * Python 3 interpreter named by VIREO_PYTHON3 through vireo::test::run: the first runs an inline
 * script that prints mutagen's reading of each file, and the second runs a check script on one
 * case written as JSON.
 */
#include "tests/gui/helpers/SavedFiles.h"

#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace vireo::gui::test {

QMap<QString, QString> fileDigests(const QString &folder)
{
    QMap<QString, QString> out;
    // Keys are the full paths the iterator returns, so maps taken from two different folders
    // differ in every key.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path,
                   QString::fromLatin1(
                       QCryptographicHash::hash(vireo::test::readFile(path), QCryptographicHash::Sha256).toHex()));
    }
    return out;
}

QString mutagenReading(const QStringList &paths)
{
    // For each path the script prints "==" and the path, the tag's pprint or "(no ID3v2 tag)",
    // then "v1" and the hex of the last 128 bytes when they begin with "TAG".
    static const char script[] = R"PY(
import sys
from mutagen.id3 import ID3, ID3NoHeaderError
for p in sys.argv[1:]:
    print("==", p)
    try:
        print(ID3(p).pprint())
    except ID3NoHeaderError:
        print("(no ID3v2 tag)")
    with open(p, "rb") as fh:
        fh.seek(-128, 2)
        b = fh.read(128)
    print("v1", b.hex() if b[:3] == b"TAG" else "(none)")
)PY";
    const vireo::test::RunResult r = vireo::test::run(
        QStringLiteral(VIREO_PYTHON3), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + paths);
    // A failing run marks the current test as failed with the script's stderr; the function still
    // returns whatever output it got.
    if (r.exitCode != 0)
        QTest::qFail(r.err.constData(), __FILE__, __LINE__);
    return QString::fromUtf8(r.out);
}

QStringList saveProblems(const QString &before, const QString &after, const QStringList &named,
                         const QJsonObject &expect, const QStringList &v1named, int version)
{
    QJsonObject c{{QStringLiteral("before"), before},
                  {QStringLiteral("after"), after},
                  {QStringLiteral("named"), QJsonArray::fromStringList(named)},
                  {QStringLiteral("expect"), expect},
                  {QStringLiteral("v1named"), QJsonArray::fromStringList(v1named)}};
    // A negative version is read from before's header: the fourth byte of a file beginning with
    // "ID3" is the major version, e.g. 3 for ID3v2.3, and any other file gives 0.
    if (version < 0) {
        const QByteArray head = vireo::test::readFile(before).left(4);
        version = head.startsWith("ID3") ? head[3] : 0;
    }
    // A version of 0 is stored as JSON null.
    c.insert(QStringLiteral("version"), version ? QJsonValue(version) : QJsonValue());
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cases.json"));
    // The case goes in as a one-element array, in a temporary file that is removed when dir goes
    // out of scope.
    vireo::test::writeFile(input, QJsonDocument(QJsonArray{c}).toJson());
    const vireo::test::RunResult r = vireo::test::run(
        QStringLiteral(VIREO_PYTHON3), {QStringLiteral(VIREO_TEST_DATA "/id3v2/lossless_check.py"), input});
    // A failing check script comes back as a single problem line rather than as a test failure.
    if (r.exitCode != 0)
        return {QStringLiteral("the check did not run: ") + QString::fromUtf8(r.err)};
    QStringList out;
    // The first element of the script's output array holds this case's problem strings.
    for (const QJsonValue &p : QJsonDocument::fromJson(r.out).array().first().toArray())
        out.append(p.toString());
    return out;
}

} // namespace vireo::gui::test
