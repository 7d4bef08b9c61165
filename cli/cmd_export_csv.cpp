// vireo-cli export-csv FILE: the library as CSV ("CSV出力").
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include "core/fileops/CsvExport.h"

int cmdExportCsv(const QStringList &args)
{
    // An empty argument counts as missing, so exportCsv is never given an empty path.
    if (args.size() != 1 || args.first().isEmpty()) {
        cliError(QStringLiteral("usage: vireo-cli export-csv FILE"));
        return 2;
    }
    LibrarySession session;
    if (vireo::Result r = vireo::exportCsv(session.store(), args.first()); !r) {
        cliError(r.message());
        // The caches are still written after a failed export. The exit status stays 1 whatever
        // finish returns.
        session.finish();
        return 1;
    }
    return session.finish() ? 0 : 1;
}

static const CommandRegistration reg{"export-csv", cmdExportCsv, "export-csv FILE"};
