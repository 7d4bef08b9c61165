// vireo-cli manual [WORDS...] [--json]: the user's manual the help menu
// opens. Without words it prints the manual's file; with words, the
// sections that hold them all ("ﾄﾋﾟｯｸの検索"), best first, with the
// address of each (the file and the section's anchor).
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "core/help/Manual.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Appends the line break before encoding, so each call writes its text followed by a newline as
// UTF-8 on standard output.
void printOut(const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

int cmdManual(const QStringList &args)
{
    bool json = false;
    QStringList words;
    // A "--" is dropped wherever it stands rather than ending the options, so a "--json" after it
    // still switches to JSON.
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a != QLatin1String("--"))
            words << a;
    }
    // An empty path means no manual was found; the folders searched are named in the error
    // instead.
    const QString file = vireo::help::manualFile(QCoreApplication::applicationDirPath());
    if (file.isEmpty()) {
        cliError(
            QStringLiteral("the manual is not installed (looked in %1)")
                .arg(vireo::help::manualFolders(QCoreApplication::applicationDirPath()).join(QStringLiteral(", "))));
        return 1;
    }
    // Without words only the path is printed, as {"path":...} on one line with --json, and the
    // manual is not read.
    if (words.isEmpty()) {
        printOut(json ? QString::fromUtf8(
                     QJsonDocument(QJsonObject{{QStringLiteral("path"), file}}).toJson(QJsonDocument::Compact))
                      : file);
        return 0;
    }
    const vireo::ResultOf<QList<vireo::help::ManualSection>> sections = vireo::help::readManual(file);
    if (!sections) {
        cliError(sections.message());
        return 1;
    }
    // The words become one space-separated query: the arguments tag and editor search for "tag
    // editor".
    const QList<vireo::help::ManualHit> hits = vireo::help::searchManual(sections.value(), words.join(u' '));
    for (const vireo::help::ManualHit &hit : hits) {
        // FullyEncoded percent-encodes spaces and non-ASCII characters, so the URL column holds no
        // raw tab.
        const QString url = vireo::help::sectionUrl(file, hit.section.anchor).toString(QUrl::FullyEncoded);
        if (json)
            printOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("anchor"), hit.section.anchor},
                                                                 {QStringLiteral("title"), hit.section.title},
                                                                 {QStringLiteral("url"), url},
                                                                 {QStringLiteral("excerpt"), hit.excerpt}})
                                           .toJson(QJsonDocument::Compact)));
        else
            printOut(hit.section.title + u'\t' + url);
    }
    // No matching section gives exit status 1 with nothing printed, so scripts can test for a hit.
    return hits.isEmpty() ? 1 : 0;
}

static const CommandRegistration reg{"manual", cmdManual, "manual [WORDS...] [--json]"};
