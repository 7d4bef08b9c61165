#pragma once
// Patterns over the fields the program shows: "%artist% - %title%",
// "%track:2% %title%", "%artist%/%album%". A placeholder is a field name
// between percent signs, optionally with a width after a colon (numbers are
// padded with zeros to it); "%%" is a percent sign; "/" separates folders.
// The same pattern names files from tags and reads tags from file names.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vireo {
class TID3ListItem;
}

namespace vireo::tagtools {

enum class PatternField {
    Artist, Album, Title, Track, Year, Genre, Comment, Composer, Disc,
    FileName, // the file's own name without its extension
    Folder,   // the name of the file's folder
    Skip,     // reading a name: matches any text and fills nothing
};

// The placeholder name of a field ("artist", "track", ...), and back.
QString patternFieldName(PatternField field);
std::optional<PatternField> patternFieldFromName(const QString &name);
// The field's name in the program's words ("アーティスト").
QString patternFieldLabel(PatternField field);
// Every placeholder, in the order the dialogs offer them.
const QList<PatternField> &patternFields();

struct PatternPart {
    bool literal = true;
    QString text;                          // literal text (the percent sign once for "%%")
    PatternField field = PatternField::Title;
    int width = 0;                         // numbers padded with zeros to this many digits
};

class TagPattern {
public:
    // Parses a pattern; an unknown placeholder, a "%" without its partner, a
    // width on a text field or a pattern without any placeholder gives an
    // error (error() says which, in the program's words) and no parts.
    static TagPattern parse(const QString &text);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &text() const { return m_text; }
    const QList<PatternPart> &parts() const { return m_parts; }
    bool uses(PatternField field) const;
    // How many folder levels the pattern spans ("%artist%/%album%/%title%": 3).
    int levels() const;

private:
    QString m_text;
    QString m_error;
    QList<PatternPart> m_parts;
};

// The values a pattern is filled from: the fields of the tag the program
// shows for a track (ID3v2 when preferred and present, else ID3v1, else the
// other), trimmed, and the file's name and folder.
struct FieldValues {
    QString artist, album, title, year, genre, comment, composer, disc;
    int track = 0;
    QString fileName, folder;
    QString value(PatternField field, int width = 0) const;
};
FieldValues fieldValuesOf(const TID3ListItem &track, int preference);
// The disc number of a file's ID3v2 tag ("1", "1/2"), read from the file;
// "" when it has none.
QString discOf(const QString &path);

// The pattern filled for one file; a field that is empty gives an empty text.
QString expandPattern(const TagPattern &pattern, const FieldValues &values);

} // namespace vireo::tagtools
