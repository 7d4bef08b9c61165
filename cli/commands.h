#pragma once
// The subcommands of vireo-cli, one file (or folder) each. Every command takes
// its own arguments (without the command name) and returns the process exit
// status. A command registers itself at static initialisation, beside its code:
//   static const CommandRegistration reg{"name", cmdName, "name [ARGS]"};
// The usage names every option the command takes (main refuses the others).
#include <QStringList>

#include <vector>

struct CliCommand {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

// Every registered command, in the order the usage lists them (by name).
std::vector<CliCommand> &cliCommands();

struct CommandRegistration {
    CommandRegistration(const char *name, int (*run)(const QStringList &), const char *usage)
    {
        cliCommands().push_back({name, run, usage});
    }
};
