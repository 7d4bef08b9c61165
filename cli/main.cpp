// vireo-cli: the core library from the command line, for scripts, benchmarks and checks.
#include "cli/CommandUsage.h"
#include "core/library/EventLog.h"
#include "core/platform/RewriteGroup.h"
#include "core/platform/Wording.h"
#include "core/settings/TagCodePageSetting.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Refuses what the command's usage does not name, so a mistyped option is
// never taken as a file name; "--" ends the options. Returns the offending
// argument, or an empty string when all are known.
QString unknownOption(const CliCommand &c, const QStringList &args)
{
    const std::vector<OptionSpec> known = optionsOf(c);
    static const QRegularExpression number(QStringLiteral("^-[0-9]"));
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-") || number.match(a).hasMatch())
            continue;
        const QString name = a.section(QLatin1Char('='), 0, 0);
        auto found = std::find_if(known.begin(), known.end(), [&](const OptionSpec &o) { return o.name == name; });
        if (found == known.end())
            return a;
        if (found->takesValue && !a.contains(QLatin1Char('=')))
            ++i; // its value may begin with "-"
    }
    return {};
}

int commandUsage(const CliCommand &c, FILE *out)
{
    std::fprintf(out, "usage: vireo-cli %s\n", c.usage);
    return out == stdout ? 0 : 2;
}

// Every argument must be UTF-8: anything else would reach the command as
// U+FFFD and name another file or write another text. A name of an existing
// file is refused as a file problem (status 1), anything else as a usage
// error (status 2); 0 when all are valid.
int refuseInvalidUtf8(const char *command, int argc, char **argv)
{
    for (int i = 2; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString shown = utf8(QByteArrayView(argv[i]));
        if (!utf8.hasError())
            continue;
        struct stat st;
        if (::lstat(argv[i], &st) == 0) {
            std::fprintf(stderr,
                         "vireo-cli %s: %s: the file name is not valid UTF-8 (such a name cannot be given to Vireo)\n",
                         command, shown.toUtf8().constData());
            return 1;
        }
        std::fprintf(stderr, "vireo-cli %s: argument %d is not valid UTF-8 (\"%s\"); every argument must be UTF-8\n",
                     command, i - 1, shown.toUtf8().constData());
        return 2;
    }
    return 0;
}

// A save or undo that was killed part way left its record: its files are
// put back (or its copies removed) before the command touches any file.
void finishInterruptedSaves()
{
    const vireo::RewriteRecovery r = vireo::recoverInterruptedRewrites();
    for (const QString &path : r.restored) {
        const QString text = path + QStringLiteral(": put back as it was before a save that was interrupted");
        vireo::WriteLog(text);
        std::fprintf(stderr, "vireo-cli: %s\n", text.toUtf8().constData());
    }
    for (const QString &problem : r.problems) {
        vireo::WriteLog(problem);
        std::fprintf(stderr, "vireo-cli: %s\n", problem.toUtf8().constData());
    }
}

// The whole usage: on stdout when asked for (exit 0), on stderr after a
// usage error (exit 2).
int usage(FILE *out)
{
    std::fputs("usage: vireo-cli COMMAND [ARGS]\n"
               "       vireo-cli help [COMMAND] | --help | --version\n"
               "commands:\n",
               out);
    for (const CliCommand &c : sortedCommands())
        std::fprintf(out, "  vireo-cli %s\n", c.usage);
    std::fputs("\"vireo-cli COMMAND --help\" prints one command's usage.\n", out);
    return out == stdout ? 0 : 2;
}

const CliCommand *findCommand(const QString &name)
{
    for (const CliCommand &c : cliCommands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

int unknownCommand(const QString &name)
{
    std::fprintf(stderr, "vireo-cli: unknown command \"%s\" (\"vireo-cli --help\" lists the commands)\n",
                 qPrintable(name));
    return 2;
}

// help [COMMAND]: the whole usage, or one command's.
int help(const QStringList &args)
{
    if (args.isEmpty())
        return usage(stdout);
    if (args.size() > 1) {
        std::fputs("usage: vireo-cli help [COMMAND]\n", stderr);
        return 2;
    }
    const CliCommand *c = findCommand(args.first());
    return c ? commandUsage(*c, stdout) : unknownCommand(args.first());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The command line's words are English; the window's are Japanese.
    vireo::setWording(vireo::Wording::English);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(stderr);
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return usage(stdout);
    if (name == QLatin1String("--version") || name == QLatin1String("-V")) {
        std::printf("vireo-cli %s\n", VIREO_VERSION);
        return 0;
    }
    if (name == QLatin1String("help"))
        return help(args);
    const CliCommand *c = findCommand(name);
    if (!c)
        return unknownCommand(name);
    // ID3v1 texts and the ID3v1 cache follow the tag code page of the settings file.
    vireo::applyTagCodePageSetting();
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? args : args.mid(0, end);
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h")))
        return commandUsage(*c, stdout);
    const QString bad = unknownOption(*c, args);
    if (!bad.isEmpty()) {
        std::fprintf(stderr, "vireo-cli %s: unknown option \"%s\"\n", c->name, qPrintable(bad));
        return commandUsage(*c, stderr);
    }
    if (const int refused = refuseInvalidUtf8(c->name, argc, argv))
        return refused;
    finishInterruptedSaves();
    return c->run(args);
}
