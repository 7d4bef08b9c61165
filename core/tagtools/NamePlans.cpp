// The planners of the tools that rename and move files. Every collision is
// found before anything moves: two files given one name, a name another
// file has, names that differ only by case (one FAT, NTFS or exFAT folder
// cannot hold both). A file that gives way to another in the same run (a
// renumbering) is no collision.
#include "core/tagtools/Planners.h"

#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"
#include "core/tagtools/NameRules.h"
#include "core/tagtools/TagPattern.h"
#include "core/tagtools/TagToolTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace vireo::tagtools {

namespace {

// The names in each folder, looked at once per folder: by case-folded name.
class FolderNames {
public:
    const QMultiHash<QString, QString> &of(const QString &folder)
    {
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            QMultiHash<QString, QString> names;
            const QStringList entries = QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
            names.reserve(entries.size());
            for (const QString &e : entries)
                names.insert(e.toCaseFolded(), e);
            it = m_folders.insert(folder, std::move(names));
        }
        return *it;
    }
    bool has(const QString &path) { return of(extractFileDir(path)).contains(extractFileName(path).toCaseFolded(), extractFileName(path)); }

private:
    QHash<QString, QMultiHash<QString, QString>> m_folders;
};

// The pattern's parts, one list per folder level.
QList<QList<PatternPart>> levelParts(const TagPattern &pattern)
{
    QList<QList<PatternPart>> levels(1);
    for (const PatternPart &part : pattern.parts()) {
        if (!part.literal) {
            levels.last().append(part);
            continue;
        }
        const QStringList pieces = part.text.split(u'/');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                levels.append(QList<PatternPart>());
            if (!pieces[i].isEmpty())
                levels.last().append(PatternPart{true, pieces[i], PatternField::Title, 0});
        }
    }
    return levels;
}

// The first field the pattern fills that this file has empty.
std::optional<PatternField> emptyField(const TagPattern &pattern, const FieldValues &v)
{
    for (const PatternPart &part : pattern.parts())
        if (!part.literal && part.field != PatternField::Skip && v.value(part.field).trimmed().isEmpty())
            return part.field;
    return std::nullopt;
}

void skip(PlanRow &row, const QString &problem, const QString &message)
{
    row.state = RowState::Skipped;
    row.problem = problem;
    row.message = message;
}

void conflict(PlanRow &row, const QString &problem, const QString &message)
{
    row.state = RowState::Conflict;
    row.problem = problem;
    row.message = message;
}

// Marks the rows whose new name collides. A conflict keeps its file where
// it is, which may make another row collide: repeated until none appears.
void findConflicts(Plan &plan, FolderNames &names)
{
    for (bool again = true; again;) {
        again = false;
        QSet<QString> leaving; // files that move away in this run
        for (const PlanRow &r : plan.rows)
            if (r.state == RowState::Change)
                leaving.insert(r.path);
        QHash<QString, qsizetype> byName, byFolded;
        for (qsizetype i = 0; i < plan.rows.size(); ++i) {
            PlanRow &r = plan.rows[i];
            if (r.state != RowState::Change)
                continue;
            const QString folded = r.newPath.toCaseFolded();
            if (const auto same = byName.constFind(r.newPath); same != byName.cend()) {
                PlanRow &other = plan.rows[*same];
                conflict(r, QStringLiteral("duplicate"), texts::duplicateName().arg(other.path));
                if (other.state == RowState::Change)
                    conflict(other, QStringLiteral("duplicate"), texts::duplicateName().arg(r.path));
                again = true;
                continue;
            }
            if (const auto near = byFolded.constFind(folded); near != byFolded.cend()) {
                PlanRow &other = plan.rows[*near];
                conflict(r, QStringLiteral("case-clash"), texts::caseClash().arg(other.path));
                if (other.state == RowState::Change)
                    conflict(other, QStringLiteral("case-clash"), texts::caseClash().arg(r.path));
                again = true;
                continue;
            }
            byName.insert(r.newPath, i);
            byFolded.insert(folded, i);
            // What the disk holds under that name, in any case.
            const QString dir = extractFilePath(r.newPath);
            const QList<QString> present = names.of(excludeTrailingSlash(dir)).values(extractFileName(folded));
            for (const QString &name : present) {
                const QString there = dir + name;
                if (there == r.path || leaving.contains(there))
                    continue; // the file itself (a change of case), or one that gives way
                if (there == r.newPath)
                    conflict(r, QStringLiteral("exists"), texts::nameExists());
                else
                    conflict(r, QStringLiteral("case-clash"), texts::caseClash().arg(there));
                again = true;
                break;
            }
        }
    }
}

// A file the library knows but the disk no longer has.
bool vanished(const PlanRow &row, FolderNames &names) { return !names.has(row.path); }

// The row of a track to be named or moved; false when it is skipped (the
// file vanished, or a field the pattern names is empty for it).
bool openRow(PlanRow &row, TID3ListItem *t, const TagPattern &pattern, const FieldValues &v, FolderNames &names)
{
    row.track = t;
    row.path = t->FileName;
    if (vanished(row, names)) {
        skip(row, QStringLiteral("vanished"), texts::fileVanished());
        return false;
    }
    if (const std::optional<PatternField> empty = emptyField(pattern, v)) {
        skip(row, QStringLiteral("empty-field"), texts::emptyField().arg(patternFieldLabel(*empty)));
        return false;
    }
    return true;
}

void noteCleaning(PlanRow &row, const CleanName &name, const QString &replacement)
{
    if (name.replaced && !row.notes.contains(texts::charactersReplaced().arg(replacement)))
        row.notes.append(texts::charactersReplaced().arg(replacement));
    if (name.cut)
        row.notes.append(texts::nameCut().arg(name.name.size()));
}

// Checks the options both name tools share; the pattern on success.
std::optional<TagPattern> namePattern(Plan &plan, const NameOptions &o)
{
    if (o.pattern.trimmed().isEmpty()) {
        plan.error = texts::patternEmpty();
        return std::nullopt;
    }
    if (!isValidReplacement(o.replacement)) {
        plan.error = texts::badReplaceChar();
        return std::nullopt;
    }
    TagPattern pattern = TagPattern::parse(o.pattern);
    if (!pattern.ok()) {
        plan.error = pattern.error();
        return std::nullopt;
    }
    if (pattern.uses(PatternField::Skip)) {
        plan.error = texts::patternUnknownField().arg(QStringLiteral("%skip%"));
        return std::nullopt;
    }
    return pattern;
}

FieldValues valuesFor(const TID3ListItem &t, const TagPattern &pattern, int preference)
{
    FieldValues v = fieldValuesOf(t, preference);
    if (pattern.uses(PatternField::Disc))
        v.disc = discOf(t.FileName);
    return v;
}

} // namespace

Plan planNameFromTags(const QList<TID3ListItem *> &tracks, const NameOptions &o, int preference)
{
    Plan plan;
    plan.tool = Tool::NameFromTags;
    const std::optional<TagPattern> pattern = namePattern(plan, o);
    if (!pattern)
        return plan;
    if (pattern->levels() > 1) {
        plan.error = texts::nameHasFolders();
        return plan;
    }
    FolderNames names;
    plan.rows.reserve(tracks.size());
    for (TID3ListItem *t : tracks) {
        PlanRow row;
        const FieldValues v = valuesFor(*t, *pattern, preference);
        if (openRow(row, t, *pattern, v, names)) {
            const QString name = extractFileName(t->FileName);
            const CleanName clean = fitFileName(cleanNamePart(expandPattern(*pattern, v), o.replacement),
                                                extractFileExt(name));
            noteCleaning(row, clean, o.replacement);
            row.newPath = extractFilePath(t->FileName) + clean.name;
            row.state = row.newPath == row.path ? RowState::Unchanged : RowState::Change;
        }
        plan.rows.append(std::move(row));
    }
    findConflicts(plan, names);
    plan.count();
    return plan;
}

Plan planMove(const QList<TID3ListItem *> &tracks, const NameOptions &o, int preference)
{
    Plan plan;
    plan.tool = Tool::Move;
    const std::optional<TagPattern> pattern = namePattern(plan, o);
    if (!pattern)
        return plan;
    const QString root = excludeTrailingSlash(QDir::cleanPath(o.root));
    if (o.root.trimmed().isEmpty() || !QFileInfo(root).isDir()) {
        plan.error = texts::rootMissing().arg(o.root);
        return plan;
    }
    plan.root = root;
    const QList<QList<PatternPart>> levels = levelParts(*pattern);
    FolderNames names;
    plan.rows.reserve(tracks.size());
    for (TID3ListItem *t : tracks) {
        PlanRow row;
        const FieldValues v = valuesFor(*t, *pattern, preference);
        if (openRow(row, t, *pattern, v, names)) {
            QString folder = root;
            for (const QList<PatternPart> &level : levels) {
                QString text;
                for (const PatternPart &part : level)
                    text += part.literal ? part.text : v.value(part.field, part.width);
                if (text.trimmed().isEmpty())
                    continue; // "a//b": no empty folder names
                const CleanName clean = fitFolderName(cleanNamePart(text, o.replacement));
                noteCleaning(row, clean, o.replacement);
                folder += u'/' + clean.name;
            }
            row.newPath = folder + u'/' + extractFileName(t->FileName);
            row.state = row.newPath == row.path ? RowState::Unchanged : RowState::Change;
        }
        plan.rows.append(std::move(row));
    }
    findConflicts(plan, names);

    // An album's cover pictures go with it when every MP3 file of its folder
    // goes to one new folder.
    QHash<QString, QList<qsizetype>> bySource;
    for (qsizetype i = 0; i < plan.rows.size(); ++i)
        if (plan.rows[i].state == RowState::Change)
            bySource[extractFileDir(plan.rows[i].path)].append(i);
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
        const QString &from = it.key();
        const QString to = extractFileDir(plan.rows[it->first()].newPath);
        QSet<QString> moving;
        bool oneTarget = true;
        for (qsizetype i : *it) {
            moving.insert(extractFileName(plan.rows[i].path));
            oneTarget = oneTarget && extractFileDir(plan.rows[i].newPath) == to;
        }
        if (!oneTarget || to == from)
            continue;
        const QMultiHash<QString, QString> &here = names.of(from);
        bool all = true;
        for (auto n = here.cbegin(); n != here.cend() && all; ++n)
            if (n.key().endsWith(QStringLiteral(".mp3")) && !moving.contains(n.value()))
                all = false;
        if (!all)
            continue;
        const QString album = fieldValuesOf(*plan.rows[it->first()].track, preference).album;
        QStringList covers = here.values(QStringLiteral("folder.jpg"));
        if (!album.isEmpty() && !album.contains(u'/'))
            for (const QString &n : here.values((album + QStringLiteral(".jpg")).toCaseFolded()))
                if (n == album + QStringLiteral(".jpg"))
                    covers.append(n);
        const QMultiHash<QString, QString> &there = names.of(to);
        for (const QString &cover : covers) {
            if (there.contains(cover.toCaseFolded()))
                continue; // the new folder has its own
            plan.extraMoves.append({from + u'/' + cover, to + u'/' + cover});
            plan.rows[it->first()].notes.append(texts::coverMoves().arg(cover));
        }
    }
    plan.count();
    return plan;
}

} // namespace vireo::tagtools
