// vireo-cli compilation list [--json] | add NAME | remove NAME: the compilation list.
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int cmdCompilation(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: vireo-cli compilation list [--json] | add NAME | remove NAME");
    if (args.isEmpty()) {
        cliError(usage);
        return 2;
    }
    const QString verb = args.first();
    const bool list = verb == QLatin1String("list");
    const bool add = verb == QLatin1String("add");
    const bool remove = verb == QLatin1String("remove");
    // "--json" counts only as the single word after list; anywhere else it leads to the usage
    // error.
    const bool json = list && args.size() == 2 && args[1] == QLatin1String("--json");
    // A name that begins with "--" follows "--", so an option is never taken for a name.
    QString name;
    // "add --x" leaves the name empty and so gives the usage error, while "add -- --x" takes "--x"
    // as the name.
    if (args.size() == 2 && !args[1].startsWith(QLatin1String("--")))
        name = args[1];
    else if (args.size() == 3 && args[1] == QLatin1String("--"))
        name = args[2];
    // For example, "list extra" has two arguments but is not json, so it exits with 2 before the
    // library is loaded.
    if ((list && args.size() != 1 && !json) || ((add || remove) && name.isEmpty()) || !(list || add || remove)) {
        cliError(usage);
        return 2;
    }
    LibrarySession session;
    vireo::TID3TagUseful &store = session.store();
    if (json) {
        QJsonObject o;
        o[QStringLiteral("compilations")] = QJsonArray::fromStringList(store.Compilations());
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    } else if (list) {
        for (const QString &name : store.Compilations()) {
            const QByteArray bytes = (name + u'\n').toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        }
    } else {
        vireo::Result r = add ? store.AddCompilation(name) : store.RemoveCompilation(name);
        if (!r) {
            cliError(r.message());
            // The caches are still written after a failed change. The exit status stays 1 whatever
            // finish returns.
            session.finish();
            return 1;
        }
    }
    // Exits with 1 when writing the caches fails, even though the listing or change succeeded.
    return session.finish() ? 0 : 1;
}

static const CommandRegistration reg{"compilation", cmdCompilation,
                                     "compilation list [--json] | add NAME | remove NAME"};
