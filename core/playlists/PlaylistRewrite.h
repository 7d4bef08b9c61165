#pragma once
// Playlists follow files the program moved: the entries of the playlists in
// the playlist folder that name a moved file are rewritten to its new path,
// each in its playlist's own form: the same text encoding (UTF-16 with its
// byte-order mark, UTF-8 with or without one, or the tag code page), the
// same line ends, an absolute entry absolute, a relative one relative to the
// playlist (with "\" when it was written with "\"). Comment lines and every
// other entry keep their bytes.
#include "core/platform/FileMove.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vireo::playlists {

struct PlaylistRewrite {
    QString path;
    QByteArray bytes; // the new content
    int entries = 0;  // entries rewritten
};

struct PlaylistRewritePlan {
    QList<PlaylistRewrite> rewrites;
    QStringList problems; // "path: reason" of playlists that cannot follow (left as they are)
};

// One playlist's new bytes; entries == 0 when no entry names a moved file.
// A new path the playlist's encoding cannot hold leaves the playlist alone
// (problem says why).
PlaylistRewrite rewritePlaylist(const QString &playlistPath, const QByteArray &bytes,
                                const QHash<QString, QString> &moved, QString *problem);

// The playlists (".m3u", ".m3u8") in folder and below it whose entries name
// a moved file (from -> to).
PlaylistRewritePlan planPlaylistRewrites(const QString &folder, const QList<FileMove> &moves);

} // namespace vireo::playlists
