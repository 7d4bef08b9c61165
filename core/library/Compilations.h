#pragma once
// The compilation list: album names whose tracks are gathered under one
// compilation node instead of their artists, kept in a UTF-16LE text file
// beside the program. Names compare without regard to letter case.
#include "core/platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vireo {

class CompilationList {
public:
    const QStringList &names() const { return m_names; }
    void setNames(const QStringList &names);
    qsizetype Count() const { return m_names.size(); }

    // Position of the first name equal to album without regard to case; -1 when none.
    int indexOf(QStringView album) const;
    // Appends the name unless it is already there; false when it was.
    bool add(const QString &name);
    // Deletes the first entry equal to the name; false when there was none.
    bool remove(const QString &name);

    // Replaces the list by the file's lines; a missing or unreadable file fails
    // and leaves the list as it was.
    Result load(const QString &file);
    // Writes the whole list through a temporary file and a rename.
    Result save(const QString &file) const;

    // The file's lines: encoding from the first bytes (FF FE, FE FF, EF BB BF,
    // else UTF-8 when valid, else the tag code page); lines end at CR, LF,
    // CR LF or U+2028; code 0 ends the text.
    static QStringList decode(QByteArrayView bytes);
    // UTF-16LE with byte-order mark, every line ended by CR LF.
    static QByteArray encode(const QStringList &names);

    // The key two names share exactly when they are equal without regard to case.
    static QString foldKey(QStringView name);

private:
    void reindex();

    QStringList m_names;
    QHash<QString, int> m_first; // folded name -> first position
};

} // namespace vireo
