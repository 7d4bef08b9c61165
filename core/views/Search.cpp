/*
 * Builds a search text for each track and tag version from the ticked fields, then tests it for
 * the needle without regard to case. ID3v1 is tried first; ID3v2 is tried only when that fails.
 * searchProblem rejects requests that cannot match anything, and searchOutcomeText chooses between
 * that message and the found count.
 */
#include "core/views/Search.h"

#include "core/views/RecordText.h"

namespace vireo::views {

namespace {

// Fields are joined by ",,"; the first ticked field (the artist) stands alone
// only when it is the artist: every later field is appended with ",," before
// it, whether or not anything came before.
void appendField(QString &text, bool first, const QString &value)
{
    if (!first)
        text += QStringLiteral(",,");
    text += value;
}

} // namespace

QString searchTextV1(const TID3ListItem &t, unsigned fields)
{
    if (!t.HasV1)
        return QString();
    // Example: with Title and Album ticked but not Artist, the text is ",,title,,album". Because
    // fields are joined this way, a needle containing ",," can match across two adjacent fields.
    QString text;
    if (fields & SearchArtist)
        appendField(text, true, v1FieldText(t.V1.Artist));
    if (fields & SearchTitle)
        appendField(text, false, v1FieldText(t.V1.Title));
    if (fields & SearchAlbum)
        appendField(text, false, v1FieldText(t.V1.Album));
    if (fields & SearchComment)
        appendField(text, false, v1FieldText(t.V1.Comment));
    // The file name is taken from the track, not the tag, so it is the same in both versions.
    if (fields & SearchFileName)
        appendField(text, false, t.FileName);
    return text;
}

QString searchTextV2(const TID3ListItem &t, unsigned fields)
{
    if (!t.HasV2)
        return QString();
    const auto &v = t.V2;
    QString text;
    if (fields & SearchArtist)
        appendField(text, true, v.Artist);
    if (fields & SearchTitle)
        appendField(text, false, v.Title);
    if (fields & SearchAlbum)
        appendField(text, false, v.Album);
    if (fields & SearchComment)
        appendField(text, false, v.Comment());
    if (fields & SearchFileName)
        appendField(text, false, t.FileName);
    // Year and the fields after it are read only from ID3v2; searchTextV1 ignores these bits.
    if (fields & SearchYear)
        appendField(text, false, v.Year);
    if (fields & SearchEncodedBy)
        appendField(text, false, v.EncodedBy());
    if (fields & SearchCopyright)
        appendField(text, false, v.Copyright());
    if (fields & SearchOriginalArtist)
        appendField(text, false, v.OriginalArtist());
    if (fields & SearchUrl)
        appendField(text, false, v.Url());
    if (fields & SearchComposer)
        appendField(text, false, v.Composer());
    return text;
}

bool searchMatches(const QString &haystack, const QString &needle)
{
    return !needle.isEmpty() && haystack.contains(needle, Qt::CaseInsensitive);
}

bool trackMatches(const TID3ListItem &t, const SearchRequest &r)
{
    // An empty needle finds nothing, and it is rejected before any text is built.
    if (r.text.isEmpty())
        return false;
    // The ID3v2 text is built only when the ID3v1 test fails.
    if (r.V1 && t.HasV1 && searchMatches(searchTextV1(t, r.fields), r.text))
        return true;
    return r.V2 && t.HasV2 && searchMatches(searchTextV2(t, r.fields), r.text);
}

TrackList searchTracks(const TrackSource &library, const SearchRequest &request)
{
    TrackList found;
    if (request.text.isEmpty())
        return found;
    const qsizetype n = library.trackCount();
    for (qsizetype i = 0; i < n; ++i) {
        TID3ListItem *t = library.trackAt(i);
        if (trackMatches(*t, request))
            found.push_back(t);
    }
    return found;
}

QString searchProblem(const SearchRequest &request)
{
    // Fields that both tag versions carry; with only ID3v1 ticked, at least one of them must be
    // ticked.
    constexpr unsigned kBothVersions = SearchFileName | SearchArtist | SearchTitle | SearchAlbum | SearchComment;
    // The checks run in this order and only the first failing one is reported; empty text with
    // nothing ticked reports only the missing text.
    if (request.text.isEmpty())
        return QStringLiteral("検索文字列を入力してください。");
    if (!request.V1 && !request.V2)
        return QStringLiteral("検索対象の「ID3v1」か「ID3v2」にチェックを入れてください。");
    if (request.fields == 0)
        return QStringLiteral("検索対象の項目（アーティスト名、タイトルなど）にチェックを入れてください。");
    // Example: only "ID3v1" with only YEAR ticked gives this message; with YEAR and Title ticked
    // there is no message, and YEAR is simply unused for ID3v1.
    if (!request.V2 && (request.fields & kBothVersions) == 0)
        return QStringLiteral("チェックした項目は ID3v2 にしかありません。「ID3v2」にもチェックを入れてください。");
    return QString();
}

QString searchOutcomeText(const SearchRequest &request, qsizetype found)
{
    const QString problem = searchProblem(request);
    if (!problem.isEmpty())
        return QStringLiteral("何も検索できません: ") + problem;
    return QStringLiteral("検索結果: %1 曲").arg(found);
}

} // namespace vireo::views
