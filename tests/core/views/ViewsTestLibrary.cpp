/*
 * Builds an in-memory track library for the view tests. add turns a TrackSpec into an owned
 * TID3ListItem with an ID3v1 and/or ID3v2 record and appends its pointer to tracks(); testRow,
 * installed as row filler by the constructor, turns an item into display cells from the preferred
 * tag.
 */
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/formats/GenreTable.h"
#include "core/platform/CodePage.h"
#include "core/platform/Paths.h"

namespace vireo::views::test {

TestLibrary::TestLibrary()
{
    setRowFiller(&testRow);
}

TID3ListItem *TestLibrary::add(const TrackSpec &s)
{
    auto t = std::make_unique<TID3ListItem>(s.Path, 1);
    // A V1 record is made only when a V1 name is set; it alone carries the genre, which, like the
    // track number, is cut to eight bits.
    if (s.V1Artist || s.V1Album) {
        TID3v1Record r;
        r.Artist = toTagCodePage(s.V1Artist.value_or(QString()));
        r.Album = toTagCodePage(s.V1Album.value_or(QString()));
        r.Title = toTagCodePage(s.Title);
        r.Genre = uint8_t(s.Genre);
        r.Track = uint8_t(s.Track);
        t->SetV1(r);
    }
    if (s.V2Artist || s.V2Album) {
        TID3v2Record r;
        r.Artist = s.V2Artist.value_or(QString());
        r.Album = s.V2Album.value_or(QString());
        r.Title = s.Title;
        r.TrackNumber = uint16_t(s.Track);
        r.MajorVersion = 3;
        t->SetV2(r);
    }
    t->CompilationIndex = s.Compilation;
    t->Exists = s.Exists;
    TID3ListItem *raw = t.get();
    // m_owned keeps the item alive with the library, so the pointers in tracks() and the one
    // returned stay valid.
    m_owned.push_back(std::move(t));
    tracks().push_back(raw);
    return raw;
}

TID3ListItem *TestLibrary::add(const QString &path, const QString &artist, const QString &album, int track)
{
    TrackSpec s;
    s.Path = path;
    s.V1Artist = artist;
    s.V1Album = album;
    s.V2Artist = artist;
    s.V2Album = album;
    s.Track = track;
    return add(s);
}

TrackRow testRow(const TID3ListItem *t, bool markMissing, bool showV2)
{
    TrackRow row;
    row.cells[10] = QStringLiteral("-");
    // A missing file's row holds only '-' in cell 10, plus the missing image when markMissing is
    // set.
    if (!t->Exists) {
        if (markMissing)
            row.imageIndex = kRowImageMissing;
        return row;
    }
    row.cells[1] = extractFileDir(t->FileName);
    row.cells[2] = extractFileName(t->FileName);
    // V2 fills the cells only when showV2 is set and the item has V2; otherwise V1 does if
    // present, and an item with neither keeps only the path cells.
    if (showV2 && t->HasV2) {
        row.imageIndex = kRowImageV2;
        if (t->V2.TrackNumber)
            row.cells[3] = QString::number(t->V2.TrackNumber);
        row.cells[4] = t->V2.Title;
        row.cells[5] = t->V2.Artist;
        row.cells[6] = t->V2.Album;
        row.cells[10] = t->TagVersionLabel();
    } else if (t->HasV1) {
        row.imageIndex = kRowImageV1;
        if (t->V1.Track)
            row.cells[3] = QString::number(t->V1.Track);
        row.cells[4] = t->V1.Title.text();
        row.cells[5] = t->V1.Artist.text();
        row.cells[6] = t->V1.Album.text();
        row.cells[8] = GenreName(t->V1.Genre);
        row.cells[10] = t->TagVersionLabel();
    }
    return row;
}

} // namespace vireo::views::test
