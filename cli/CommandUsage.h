#pragma once
// What a command's usage line says: the options it takes and its
// subcommands. The option check of main and the shell completion read them,
// so a command declares each only once, in its usage.
#include "cli/commands.h"

#include <QString>
#include <QStringList>

#include <vector>

// An option a usage names, and whether it takes a value ("--title T" does,
// "--json" does not).
struct OptionSpec {
    QString name;
    bool takesValue;
};

std::vector<OptionSpec> optionsOf(const CliCommand &c);

// The words that may follow the command's name: "dump", "get" and "set" of
// "settings dump | get NAME | set NAME VALUE". Alternatives are separated by
// " | " (or by "|" inside the first word: "m3u show|write").
QStringList subcommandsOf(const CliCommand &c);

// Every registered command, sorted by name.
std::vector<CliCommand> sortedCommands();
