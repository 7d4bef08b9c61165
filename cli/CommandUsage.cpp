/*
 * Reads each command's usage string for the options and subcommands it declares, so the option
 * check and the completion scripts share one source. cliCommands holds the single list of
 * commands, and sortedCommands hands out a copy of it ordered by name. optionsOf and subcommandsOf
 * each scan the usage text with a regular expression.
 */
#include "cli/CommandUsage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

std::vector<CliCommand> &cliCommands()
{
    // A function-local static is built on its first call, so any static initialiser in another
    // file that calls this finds the list already constructed.
    static std::vector<CliCommand> list;
    return list;
}

std::vector<CliCommand> sortedCommands()
{
    std::vector<CliCommand> list = cliCommands();
    // A stable sort keeps registration order for two commands with the same name.
    std::stable_sort(list.begin(), list.end(),
                     [](const CliCommand &a, const CliCommand &b) { return std::strcmp(a.name, b.name) < 0; });
    return list;
}

std::vector<OptionSpec> optionsOf(const CliCommand &c)
{
    std::vector<OptionSpec> list;
    // The value group may not start with a space, bracket, bar or dash. So "--title T" takes a
    // value, while "[--json]" does not, because "]" follows the name and is neither a space nor
    // "=".
    static const QRegularExpression re(QStringLiteral("(--[a-z0-9-]+)(?:[ =]([^\\s\\[\\]|-][^\\s\\[\\]]*))?"));
    auto it = re.globalMatch(QString::fromUtf8(c.usage));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The first mention of an option decides whether it takes a value, and a later duplicate
        // is dropped.
        if (std::none_of(list.begin(), list.end(), [&](const OptionSpec &o) { return o.name == m.captured(1); }))
            list.push_back({m.captured(1), m.capturedLength(2) > 0});
    }
    return list;
}

QStringList subcommandsOf(const CliCommand &c)
{
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z0-9-]*$"));
    const QString name = QString::fromUtf8(c.name);
    QStringList out;
    for (QString alternative : QString::fromUtf8(c.usage).split(QStringLiteral(" | "))) {
        QStringList tokens = alternative.split(u' ', Qt::SkipEmptyParts);
        // For "m3u show|write" the tokens become ["show|write"], which splits into show and write.
        // Placeholders such as NAME or FILE fail the lower-case word pattern and are skipped.
        if (!tokens.isEmpty() && tokens.first() == name)
            tokens.removeFirst();
        if (tokens.isEmpty())
            continue;
        QString first = tokens.first();
        if (first.startsWith(u'['))
            first.remove(0, 1);
        if (first.endsWith(u']'))
            first.chop(1);
        for (const QString &w : first.split(u'|'))
            if (word.match(w).hasMatch() && !out.contains(w))
                out.append(w);
    }
    return out;
}
