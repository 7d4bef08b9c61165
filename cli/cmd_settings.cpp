// vireo-cli settings: the settings file of the program folder, entry by entry.
//   dump [--json]   every catalogue entry as Name=value (or as one JSON
//                   object with the names as keys), in catalogue order, as
//                   the settings load reads it (defaults included)
//   get NAME        one entry's value (the name in any case)
//   set NAME VALUE  one write through the settings store, in the entry's form
#include "cli/commands.h"

#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstdio>

using namespace vireo;

namespace {

void printLine(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printError(const QString &text)
{
    const QByteArray bytes = QByteArray("vireo-cli settings: ") + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// A JSON string literal.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

int usage()
{
    std::fputs("usage: vireo-cli settings dump [--json] | get NAME | set NAME VALUE\n", stderr);
    return 2;
}

const CatalogueRow *rowOrComplain(const QString &name)
{
    const CatalogueRow *row = findCatalogueRow(name);
    if (!row)
        printError(QStringLiteral("unknown setting \"%1\" (\"vireo-cli settings dump\" lists them)").arg(name));
    return row;
}

} // namespace

int cmdSettings(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString &sub = args.first();
    auto store = makeSettingsStore();
    store->setMessageHandler(printError);
    // A settings file that is not text reads as defaults and is never
    // written over: say so once, before any value is shown or refused.
    if (const Result bad = checkProfileFile(store->IniFileName); !bad)
        printError(bad.message());

    if (sub == u"dump" && args.size() == 1) {
        for (const CatalogueRow &row : settingsCatalogue())
            printLine(row.name.toString() + u'=' + readSettingText(*store, row));
        return 0;
    }
    if (sub == u"dump" && args.size() == 2 && args[1] == u"--json") {
        // The values in the text form "set" takes, in catalogue order (which
        // QJsonObject, sorting its keys, would not keep).
        QStringList members;
        for (const CatalogueRow &row : settingsCatalogue())
            members.append(QStringLiteral("  ") + jsonString(row.name.toString()) + QStringLiteral(": ")
                           + jsonString(readSettingText(*store, row)));
        printLine(QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + QStringLiteral("\n}"));
        return 0;
    }
    if (sub == u"get" && args.size() == 2) {
        const CatalogueRow *row = rowOrComplain(args[1]);
        if (!row)
            return 1;
        printLine(readSettingText(*store, *row));
        return 0;
    }
    if (sub == u"set" && args.size() == 3) {
        const CatalogueRow *row = rowOrComplain(args[1]);
        if (!row)
            return 1;
        if (const Result r = writeSettingText(*store, *row, args[2]); !r) {
            printError(r.message());
            return 1;
        }
        return 0;
    }
    return usage();
}

static const CommandRegistration reg{"settings", cmdSettings, "settings dump [--json] | get NAME | set NAME VALUE"};
