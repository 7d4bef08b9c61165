#pragma once
// One vocabulary per interface: the window speaks Japanese, the command line
// English. A front end chooses once, at its start (the window keeps the
// default, Japanese; vireo-cli chooses English), and every text the core has
// for the user (the cause of a failure, a notice, why a file was left alone)
// then comes in that language. Codes (ErrorCode, a plan row's problem key)
// and details (paths, names, numbers) are the same in both; the log keeps its
// own lines.
#include <QString>

namespace vireo {

enum class Wording { Japanese, English };

void setWording(Wording wording);
Wording wording();

// The text of the interface's language.
inline QString say(QString japanese, QString english)
{
    return wording() == Wording::English ? std::move(english) : std::move(japanese);
}

// The cause an errno value stands for, in the interface's language (English
// as the C library words it, whatever the locale).
QString errnoCause(int err);

} // namespace vireo
