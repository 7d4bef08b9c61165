// The planners of the tools that change tags: tags from file names, track
// numbering and the text actions. Each file's edits name only the fields
// that change, in the tags the file has.
#include "core/tagtools/Planners.h"

#include "core/formats/GenreTable.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/Paths.h"
#include "core/tagtools/TagPattern.h"
#include "core/tagtools/TagToolTexts.h"
#include "core/tagtools/TextActions.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vireo::tagtools {

using editing::TagField;
using editing::TagPresence;

namespace {

bool showsV2(const TID3ListItem &t, int preference) { return t.HasV2 && (preference == PreferV2 || !t.HasV1); }

QString v2Text(const TID3v2Record &r, TagField f)
{
    switch (f) {
    case TagField::Title: return r.Title;
    case TagField::Artist: return r.Artist;
    case TagField::Album: return r.Album;
    case TagField::Track: return r.TrackNumber ? QString::number(r.TrackNumber) : QString();
    case TagField::Year: return r.Year;
    case TagField::Genre: return r.Genre;
    case TagField::Comment: return r.Comment();
    case TagField::Composer: return r.Composer();
    case TagField::EncodedBy: return r.EncodedBy();
    case TagField::Copyright: return r.Copyright();
    case TagField::OriginalArtist: return r.OriginalArtist();
    case TagField::Url: return r.Url();
    case TagField::AlbumArtist: // not kept by the library's record; the tools do not offer them
    case TagField::Disc: return {};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// The ID3v1 fields that hold text.
bool v1HoldsText(TagField f)
{
    // Track and Genre are left out on purpose: ID3v1 keeps them as a number byte and a genre code,
    // and setField writes them by their own branches.
    return f == TagField::Title || f == TagField::Artist || f == TagField::Album || f == TagField::Year
        || f == TagField::Comment;
}

// A zero track byte reads as an empty text. A genre code is turned into its name through the genre
// table, so it can be compared with a typed genre name.
QString v1Text(const TID3v1Record &r, TagField f)
{
    switch (f) {
    case TagField::Title: return r.Title.text();
    case TagField::Artist: return r.Artist.text();
    case TagField::Album: return r.Album.text();
    case TagField::Year: return r.Year.text();
    case TagField::Comment: return r.Comment.text();
    case TagField::Track: return r.Track ? QString::number(r.Track) : QString();
    case TagField::Genre: return GenreName(r.Genre);
    default: return {};
    }
}

// Byte widths of the ID3v1 fields. The year has 4 bytes. The comment has 28 bytes once a track
// byte is set, because the last comment bytes then hold the number. Every other field, and the
// comment of a file with no track number, has 30 bytes.
int v1Width(const TID3v1Record &r, TagField f)
{
    if (f == TagField::Year)
        return 4;
    if (f == TagField::Comment && r.Track != 0)
        return 28;
    return 30;
}

// The text in the tag code page, cut to the field's width without splitting
// a double-byte character; what is lost is named in the preview's notes and
// kept with the edits (the save refuses it unless the user agrees).
QByteArray v1Bytes(const QString &text, int width, TagField f, PlanRow &row)
{
    // Two separate checks. The first is a round trip through the tag code page, which finds
    // characters the page cannot hold. The second compares the encoded size with the width, which
    // finds text that will be cut. Example: a title of 35 bytes in a 30-byte field gives a v1Cut
    // note naming 30. One field can get both notes.
    QStringList lost;
    const QByteArray bytes = editing::v1FieldBytes(text, width, f, lost);
    if (fromTagCodePage(toTagCodePage(text)) != text)
        row.notes.append(texts::v1Lossy().arg(fieldLabel(f)));
    if (toTagCodePage(text).size() > width)
        row.notes.append(texts::v1Cut().arg(width).arg(fieldLabel(f)));
    // The losses of all the row's fields collect in the row's edits.
    row.edits.losses += lost;
    return bytes;
}

// What the preview shows for a field: the shown tag's text.
QString shownText(const TID3ListItem &t, TagField f, int preference)
{
    // The value is trimmed so that the preview matches the trimmed comparisons that setField
    // makes.
    if (showsV2(t, preference))
        return v2Text(t.V2, f).trimmed();
    if (t.HasV1)
        return v1Text(t.V1, f).trimmed();
    return {};
}

// Sets a field in every tag the file has that can hold it and differs; a
// file without any tag gets an ID3v2 tag. Numbers go to ID3v1 as its track
// byte, genres as its code. True when an edit was added.
bool setField(PlanRow &row, const TID3ListItem &t, TagField f, const QString &value)
{
    // For a file with no tag, an empty value asks for nothing, so no tag is created only to hold
    // nothing.
    if (!t.HasV2 && !t.HasV1) {
        if (value.isEmpty())
            return false;
        row.edits.v2 = TagPresence::Ensure;
        row.edits.v2Fields.insert(f, value);
        return true;
    }
    bool changed = false;
    // The comparison is made on the trimmed text. A stored value that differs from the new one
    // only by surrounding spaces is not rewritten.
    if (t.HasV2 && v2Text(t.V2, f).trimmed() != value) {
        row.edits.v2Fields.insert(f, value);
        changed = true;
    }
    if (!t.HasV1)
        return changed;
    if (v1HoldsText(f)) {
        if (value != v1Text(t.V1, f).trimmed()) {
            row.edits.v1Fields.insert(f, v1Bytes(value, v1Width(t.V1, f), f, row));
            changed = true;
        }
    } else if (f == TagField::Track) {
        // Only the number before a slash goes to ID3v1, so "3/12" gives 3. Text that is not a
        // number gives 0, which clears the track byte.
        const int n = value.section(u'/', 0, 0).toInt();
        // A number above 255 does not fit the byte. The ID3v2 edit still stands; the row only gets
        // a note.
        if (n > 255) {
            row.notes.append(texts::v1TrackTooLarge());
        } else if (n != t.V1.Track) {
            row.edits.v1Track = uint8_t(n);
            changed = true;
            // A track byte where there was none shrinks the comment from 30 to 28 bytes, so a
            // longer comment will be cut. Example: a 30-byte comment gets a note naming 28.
            if (n > 0 && t.V1.Track == 0 && t.V1.Comment.length() > 28) // the save counts the loss
                row.notes.append(texts::v1Cut().arg(28).arg(fieldLabel(TagField::Comment)));
        }
    } else if (f == TagField::Genre) {
        // An empty value writes code 255. A non-empty value writes a code only when that code is
        // below GenreCount and differs from the stored one; otherwise ID3v1 is left as it is.
        const uint8_t code = value.isEmpty() ? uint8_t(255) : GenreCode(value);
        if (code != t.V1.Genre && (code < GenreCount || value.isEmpty())) {
            row.edits.v1Genre = code;
            changed = true;
        }
    }
    // True when either tag received an edit.
    return changed;
}

// A row that changes fields was planned from the library's record: the save
// compares those fields with the file first.
void finishRow(PlanRow &row)
{
    // The state follows row.fields, not the edits. The planners append to fields only when
    // something changed, so an unchanged row is reset to bare edits that keep only its path and
    // write nothing. Its notes stay.
    row.state = row.fields.isEmpty() ? RowState::Unchanged : RowState::Change;
    if (row.state == RowState::Unchanged) {
        row.edits = editing::TagEdits();
        row.edits.path = row.path;
    } else if (row.track) {
        editing::planFrom(row.edits, *row.track);
    }
}

// The path is set both for the preview and for the save. State, fields and notes are left for the
// planner to fill.
PlanRow rowFor(TID3ListItem *t)
{
    PlanRow row;
    row.track = t;
    row.path = t->FileName;
    row.edits.path = t->FileName;
    return row;
}

// Only the fields a tag holds are mapped. Disc, FileName, Folder and Skip all fall to Title, so
// planTagsFromName drops Disc and Skip before mapping and refuses FileName and Folder outright.
TagField tagFieldOf(PatternField f)
{
    switch (f) {
    case PatternField::Artist: return TagField::Artist;
    case PatternField::Album: return TagField::Album;
    case PatternField::Title: return TagField::Title;
    case PatternField::Track: return TagField::Track;
    case PatternField::Year: return TagField::Year;
    case PatternField::Genre: return TagField::Genre;
    case PatternField::Comment: return TagField::Comment;
    case PatternField::Composer: return TagField::Composer;
    default: return TagField::Title;
    }
}

// The pattern as a regular expression over the last levels of a path:
// numbers match digits, texts anything within one folder level.
QRegularExpression nameExpression(const TagPattern &pattern)
{
    // The expression is anchored at both ends, so the whole subject must match. Skip uses a group
    // that captures nothing, so capture numbers follow only the captured fields. Example: "%track%
    // - %title%" on "03 - Intro" captures "03" and "Intro".
    QString re = QStringLiteral("^");
    for (const PatternPart &part : pattern.parts()) {
        if (part.literal)
            re += QRegularExpression::escape(part.text);
        else if (part.field == PatternField::Skip)
            re += QStringLiteral("[^/]*?");
        else if (part.field == PatternField::Track || part.field == PatternField::Disc || part.field == PatternField::Year)
            re += QStringLiteral("\\s*(\\d+)\\s*");
        else
            re += QStringLiteral("([^/]+?)");
    }
    re += u'$';
    // With Unicode properties, \d and \s follow the Unicode character classes.
    return QRegularExpression(re, QRegularExpression::UseUnicodePropertiesOption);
}

// The part of a path a pattern of so many levels reads: the last folders and
// the file's name without its extension.
QString nameSubject(const QString &path, int levels)
{
    // The subject is the file's name without its extension, with one folder prepended for each
    // level beyond the first. Example: "/m/A/B/03 x.mp3" with 2 levels gives "B/03 x". The loop
    // stops at an empty folder or "/", so a path shallower than the pattern yields fewer folders.
    const QString name = extractFileName(path);
    QString subject = name.left(name.size() - extractFileExt(name).size());
    QString dir = extractFileDir(path);
    for (int i = 1; i < levels && !dir.isEmpty() && dir != u"/"; ++i) {
        subject.prepend(extractFileName(dir) + u'/');
        dir = extractFileDir(dir);
    }
    return subject;
}

} // namespace

// Each file's path is matched against the pattern, and the non-empty captures are set into the
// tags the file has. A file whose path does not match becomes a Skipped row with a message. The
// pattern is refused as a whole when it is blank, does not parse, or names FileName or Folder,
// since those are what is read rather than written.
Plan planTagsFromName(const QList<TID3ListItem *> &tracks, const QString &patternText, int preference)
{
    Plan plan;
    plan.tool = Tool::TagsFromName;
    if (patternText.trimmed().isEmpty()) {
        plan.error = texts::patternEmpty();
        return plan;
    }
    const TagPattern pattern = TagPattern::parse(patternText);
    if (!pattern.ok()) {
        plan.error = pattern.error();
        return plan;
    }
    if (pattern.uses(PatternField::FileName) || pattern.uses(PatternField::Folder)) {
        plan.error = texts::patternNameField();
        return plan;
    }
    const QRegularExpression re = nameExpression(pattern);
    QList<PatternField> captured;
    for (const PatternPart &part : pattern.parts())
        if (!part.literal && part.field != PatternField::Skip)
            captured.append(part.field);
    const int levels = pattern.levels();
    // replanRow runs this planner again on one record with the same pattern. A file that changed
    // after planning is therefore read afresh and gets the same rules.
    plan.replanRow = [patternText, preference](TID3ListItem &t) {
        return planTagsFromName({&t}, patternText, preference).rows.value(0);
    };
    plan.rows.reserve(tracks.size());
    for (TID3ListItem *t : tracks) {
        PlanRow row = rowFor(t);
        const QRegularExpressionMatch m = re.match(nameSubject(t->FileName, levels));
        if (!m.hasMatch()) {
            row.state = RowState::Skipped;
            row.problem = QStringLiteral("no-match");
            row.message = texts::noMatch();
            plan.rows.append(std::move(row));
            continue;
        }
        QHash<TagField, QString> values; // a field named twice takes its last value
        for (qsizetype i = 0; i < captured.size(); ++i) {
            // Disc is matched but not written. Its note is added once per row, even when the
            // pattern names it twice.
            if (captured[i] == PatternField::Disc) {
                if (!row.notes.contains(texts::discNotWritten()))
                    row.notes.append(texts::discNotWritten());
                continue;
            }
            // Capture 0 is the whole match, so the fields start at capture 1.
            QString v = m.captured(int(i) + 1).trimmed();
            // toInt drops leading zeros, so "03" becomes "3". The year keeps its digits as
            // written.
            if (captured[i] == PatternField::Track)
                v = QString::number(v.toInt());
            if (!v.isEmpty() && v != u"0") // a name never empties a field
                values.insert(tagFieldOf(captured[i]), v);
        }
        // The hash visits fields in no fixed order, so the changes are sorted by TagField
        // afterwards to keep the preview stable.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (setField(row, *t, it.key(), it.value()))
                row.fields.append({it.key(), shownText(*t, it.key(), preference), it.value()});
        std::sort(row.fields.begin(), row.fields.end(),
                  [](const FieldChange &a, const FieldChange &b) { return a.field < b.field; });
        finishRow(row);
        plan.rows.append(std::move(row));
    }
    plan.count();
    return plan;
}

// Tracks are put into groups (per album, or the whole selection), each group may be sorted by file
// name, and then each track is numbered from the start value. The numbers are computed once for
// the whole selection and then written through setField, track by track. Example: start 1, width
// 2, with total, a group of 12 gives "01/12" to "12/12".
Plan planNumbering(const QList<TID3ListItem *> &tracks, const NumberOptions &o, int preference)
{
    Plan plan;
    plan.tool = Tool::Number;
    // The start must be from 1 to 65535. The width must be from 0 to 9, and 0 leaves numbers
    // unpadded.
    if (o.start < 1 || o.start > 0xFFFF) {
        plan.error = texts::badStart();
        return plan;
    }
    if (o.width < 0 || o.width > 9) {
        plan.error = texts::badWidth();
        return plan;
    }
    // The groups (albums, or the whole selection), in the order they first appear.
    QList<QList<qsizetype>> groups;
    QHash<QString, qsizetype> groupOf;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        // Without perAlbum every key stays empty, so all tracks fall into one group.
        QString key;
        if (o.perAlbum) {
            const QString album = fieldValuesOf(*tracks[i], preference).album;
            // Tracks without an album are numbered per folder.
            key = album.isEmpty() ? QStringLiteral("folder:") + extractFilePath(tracks[i]->FileName)
                                  : QStringLiteral("album:") + album.toCaseFolded();
        }
        auto it = groupOf.constFind(key);
        if (it == groupOf.cend()) {
            it = groupOf.insert(key, groups.size());
            groups.append(QList<qsizetype>());
        }
        // A group holds indexes into tracks, in the order of the selection.
        groups[*it].append(i);
    }
    QCollator byName;
    // Numeric mode puts "2" before "10". The stable sort keeps the selection order among equal
    // names.
    byName.setNumericMode(true);
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QString> numbers(tracks.size());
    for (QList<qsizetype> &g : groups) {
        if (o.byFileName)
            std::stable_sort(g.begin(), g.end(), [&](qsizetype a, qsizetype b) {
                return byName.compare(extractFileName(tracks[a]->FileName), extractFileName(tracks[b]->FileName)) < 0;
            });
        // The total is the last number of the group. Example: start 5 with 3 tracks numbers them
        // 5, 6, 7 with total 7.
        const int total = o.start + int(g.size()) - 1;
        for (qsizetype k = 0; k < g.size(); ++k) {
            QString text = QString::number(o.start + int(k)).rightJustified(o.width, u'0');
            if (o.withTotal)
                text += u'/' + QString::number(total).rightJustified(o.width, u'0');
            numbers[g[k]] = text;
        }
    }
    // A file's number does not depend on its texts: planned again, it gets the same one.
    const auto numberRow = [preference](TID3ListItem *t, const QString &after) {
        PlanRow row = rowFor(t);
        const QString before = shownText(*t, TagField::Track, preference);
        // A number whose part before the slash reads as 0 becomes an empty value, which clears the
        // track. This covers a path missing from byPath in a later replan.
        if (setField(row, *t, TagField::Track, after.section(u'/', 0, 0).toInt() == 0 ? QString() : after))
            row.fields.append({TagField::Track, before, after});
        finishRow(row);
        return row;
    };
    // byPath keeps each path's number, so replanRow gives a file the same number without grouping
    // the selection again.
    QHash<QString, QString> byPath;
    plan.rows.reserve(tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        plan.rows.append(numberRow(tracks[i], numbers[i]));
        byPath.insert(tracks[i]->FileName, numbers[i]);
    }
    plan.replanRow = [numberRow, byPath](TID3ListItem &t) { return numberRow(&t, byPath.value(t.FileName)); };
    plan.count();
    return plan;
}

// These are the fields a text action may change; Track, Year and Disc are not among them.
const QList<TagField> &textActionFields()
{
    static const QList<TagField> fields = {TagField::Title,   TagField::Artist,   TagField::Album,
                                           TagField::Comment, TagField::Genre,    TagField::Composer,
                                           TagField::OriginalArtist};
    return fields;
}

Plan planTextAction(Tool tool, const QList<TID3ListItem *> &tracks, const TextOptions &o, int preference)
{
    Plan plan;
    plan.tool = tool;
    // A missing action is reported before missing fields.
    if (o.actions.isEmpty() || o.fields.isEmpty()) {
        plan.error = o.actions.isEmpty() ? texts::noAction() : texts::noFields();
        return plan;
    }
    QRegularExpression re;
    for (TextAction a : o.actions) {
        // Both replace actions need a find text. The expression is built from o.find and checked
        // before any file is planned.
        if ((a == TextAction::Replace || a == TextAction::ReplaceRegex) && o.find.isEmpty()) {
            plan.error = texts::findEmpty();
            return plan;
        }
        if (a == TextAction::ReplaceRegex) {
            re = QRegularExpression(o.find, (o.caseSensitive ? QRegularExpression::NoPatternOption
                                                             : QRegularExpression::CaseInsensitiveOption)
                                                | QRegularExpression::UseUnicodePropertiesOption);
            if (!re.isValid()) {
                plan.error = texts::regexInvalid().arg(re.errorString());
                return plan;
            }
        }
    }
    plan.replanRow = [tool, o, preference](TID3ListItem &t) {
        return planTextAction(tool, {&t}, o, preference).rows.value(0);
    };
    // An empty list of small words falls back to the defaults.
    const SmallWords small(o.smallWords.isEmpty() ? defaultSmallWords() : o.smallWords);
    // The actions run in the order chosen, each on the previous result. For example, Upper
    // followed by Replace searches the upper-cased text.
    const auto transform = [&](QString s) {
        for (TextAction a : o.actions) {
            switch (a) {
            case TextAction::TitleCase: s = titleCase(s, small); break;
            case TextAction::Upper: s = upperCase(s); break;
            case TextAction::Lower: s = lowerCase(s); break;
            case TextAction::HalfWidth: s = toHalfWidth(s); break;
            case TextAction::FullWidth: s = toFullWidth(s); break;
            case TextAction::KanaFullWidth: s = halfWidthKanaToFullWidth(s); break;
            case TextAction::TrimSpaces: s = trimSpaces(s); break;
            case TextAction::Replace:
                s = replaceText(s, o.find, o.with, o.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
                break;
            case TextAction::ReplaceRegex: s = replaceRegex(s, re, o.with); break;
            }
        }
        return s;
    };
    plan.rows.reserve(tracks.size());
    for (TID3ListItem *t : tracks) {
        PlanRow row = rowFor(t);
        const bool v2Shown = showsV2(*t, preference);
        for (TagField f : o.fields) {
            QString shownBefore, shownAfter;
            bool changed = false;
            // Each tag is transformed from its own untrimmed text. Only a result that differs
            // becomes an edit.
            if (t->HasV2) {
                const QString before = v2Text(t->V2, f);
                const QString after = transform(before);
                if (after != before) {
                    row.edits.v2Fields.insert(f, after);
                    changed = true;
                }
                if (v2Shown) {
                    shownBefore = before;
                    shownAfter = after;
                }
            }
            // ID3v1 is changed only in its text fields, so a genre code is never changed here.
            if (t->HasV1 && v1HoldsText(f)) {
                const QString before = v1Text(t->V1, f);
                const QString after = transform(before);
                if (after != before) {
                    row.edits.v1Fields.insert(f, v1Bytes(after, v1Width(t->V1, f), f, row));
                    changed = true;
                }
                // The preview takes the ID3v1 texts when ID3v1 is the shown tag. It also takes
                // them when the shown ID3v2 text stayed the same but ID3v1 changed, so a listed
                // change never shows two equal texts.
                if (!v2Shown || (shownBefore == shownAfter && after != before)) {
                    shownBefore = before;
                    shownAfter = after;
                }
            }
            if (changed)
                row.fields.append({f, shownBefore, shownAfter});
        }
        finishRow(row);
        plan.rows.append(std::move(row));
    }
    plan.count();
    return plan;
}

} // namespace vireo::tagtools
