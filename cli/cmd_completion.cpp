// vireo-cli completion bash|zsh: the shell completion script, made from the
// commands' usage lines (names, subcommands, options); where nothing of
// those fits, the shells complete file names. The build writes both scripts
// and installs them with the program.
#include "cli/CommandUsage.h"

#include <QByteArray>

#include <cstdio>

namespace {

QString joined(const QStringList &words)
{
    return words.join(u' ');
}

// "--help" is always offered. It is appended last unless the usage already names it.
QStringList optionNames(const CliCommand &c)
{
    QStringList out;
    for (const OptionSpec &o : optionsOf(c))
        out.append(o.name);
    if (!out.contains(QStringLiteral("--help")))
        out.append(QStringLiteral("--help"));
    return out;
}

QStringList commandNames()
{
    QStringList out;
    for (const CliCommand &c : sortedCommands())
        out.append(QString::fromUtf8(c.name));
    return out;
}

QString bashScript()
{
    QString cases;
    // Each command becomes one case arm. "compilation list [--json] | add NAME | remove NAME"
    // gives: compilation) opts="--json --help"; subs="list add remove" ;;
    for (const CliCommand &c : sortedCommands())
        cases += QStringLiteral("        %1) opts=\"%2\"; subs=\"%3\" ;;\n")
                     .arg(QString::fromUtf8(c.name), joined(optionNames(c)), joined(subcommandsOf(c)));
    // At the first word it offers command names plus help, --help and --version. An unknown
    // command returns with nothing, and the "-o default -o bashdefault" options make bash fall
    // back to file names whenever COMPREPLY stays empty. Options are offered only for a word
    // starting with "-", and subcommands only at the second word. The multi-argument arg fills %1
    // and %2 in one pass, so a "%" inside the cases is not expanded again.
    return QStringLiteral("# bash completion for vireo-cli (made by \"vireo-cli completion bash\")\n"
                          "_vireo_cli()\n"
                          "{\n"
                          "    local cur=${COMP_WORDS[COMP_CWORD]} opts= subs=\n"
                          "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                          "        COMPREPLY=($(compgen -W \"%1 help --help --version\" -- \"$cur\"))\n"
                          "        return\n"
                          "    fi\n"
                          "    case ${COMP_WORDS[1]} in\n"
                          "%2"
                          "        help) [ \"$COMP_CWORD\" -eq 2 ] && COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n"
                          "              return ;;\n"
                          "        *) return ;;\n"
                          "    esac\n"
                          "    if [[ $cur == -* ]]; then\n"
                          "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
                          "    elif [ \"$COMP_CWORD\" -eq 2 ] && [ -n \"$subs\" ]; then\n"
                          "        COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
                          "    fi\n"
                          "}\n"
                          "complete -o default -o bashdefault -F _vireo_cli vireo-cli\n")
        .arg(joined(commandNames()), cases);
}

// A zsh word list: each word quoted for the shell.
QString zshWords(const QStringList &words)
{
    // The words come from the option and subcommand patterns (letters, digits and dashes) or are
    // "--help", so none holds a quote that would need escaping.
    QStringList quoted;
    for (const QString &w : words)
        quoted.append(u'\'' + w + u'\'');
    return quoted.join(u' ');
}

QString zshScript()
{
    QString commands;
    for (const CliCommand &c : sortedCommands()) {
        QString usage = QString::fromUtf8(c.usage);
        // Each usage becomes a single-quoted 'name:description' entry for _describe. An embedded
        // quote is closed, escaped and reopened as '\''.
        usage.replace(u'\'', QStringLiteral("'\\''"));
        commands += QStringLiteral("        '%1:%2'\n").arg(QString::fromUtf8(c.name), usage);
    }
    QString cases;
    for (const CliCommand &c : sortedCommands())
        cases += QStringLiteral("        (%1) opts=(%2); subs=(%3) ;;\n")
                     .arg(QString::fromUtf8(c.name), zshWords(optionNames(c)), zshWords(subcommandsOf(c)));
    // At position 2 a dash prefix offers --help and --version; otherwise the commands are listed
    // with their usage lines as descriptions. An unknown command completes files. After a known
    // command it offers options on a dash prefix, subcommands at position 3 when the list is not
    // empty, and otherwise files.
    return QStringLiteral("#compdef vireo-cli\n"
                          "# zsh completion for vireo-cli (made by \"vireo-cli completion zsh\")\n"
                          "_vireo_cli() {\n"
                          "    local -a commands opts subs\n"
                          "    commands=(\n"
                          "%1"
                          "        'help:help [COMMAND]'\n"
                          "    )\n"
                          "    if (( CURRENT == 2 )); then\n"
                          "        if [[ $PREFIX == -* ]]; then\n"
                          "            compadd -- --help --version\n"
                          "        else\n"
                          "            _describe -t commands 'vireo-cli command' commands\n"
                          "        fi\n"
                          "        return\n"
                          "    fi\n"
                          "    case $words[2] in\n"
                          "%2"
                          "        (help) (( CURRENT == 3 )) && _describe -t commands 'vireo-cli command' commands\n"
                          "               return ;;\n"
                          "        (*) _files; return ;;\n"
                          "    esac\n"
                          "    if [[ $PREFIX == -* ]]; then\n"
                          "        compadd -a opts\n"
                          "    elif (( CURRENT == 3 && ${#subs} )); then\n"
                          "        compadd -a subs\n"
                          "    else\n"
                          "        _files\n"
                          "    fi\n"
                          "}\n"
                          "_vireo_cli \"$@\"\n")
        .arg(commands, cases);
}

int cmdCompletion(const QStringList &args)
{
    QString script;
    // Exactly one argument, "bash" or "zsh", is accepted. Anything else is a usage error with
    // status 2.
    if (args.size() == 1 && args.first() == QLatin1String("bash"))
        script = bashScript();
    else if (args.size() == 1 && args.first() == QLatin1String("zsh"))
        script = zshScript();
    else {
        std::fputs("usage: vireo-cli completion bash|zsh\n", stderr);
        return 2;
    }
    const QByteArray bytes = script.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // A failed flush turns into exit status 1, so a script that was not fully written does not
    // report success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

// subcommandsOf reads "bash|zsh" as two subcommands, so the scripts themselves complete bash and
// zsh after "completion".
static const CommandRegistration reg{"completion", cmdCompletion, "completion bash|zsh"};
