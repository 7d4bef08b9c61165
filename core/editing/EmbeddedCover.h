#pragma once
// The picture embedded in a file's ID3v2 tag as a file of its own, and the
// picture taken out of the tag: the tag editor's "画像保存..." and "画像消去",
// and `vireo-cli cover extract|remove`.
#include "core/editing/SaveBatch.h"
#include "core/formats/Picture.h"
#include "core/platform/Result.h"

#include <QByteArray>
#include <QString>

namespace vireo::editing {

class UndoJournal;

struct EmbeddedPicture {
    QByteArray bytes;
    PictureType type = PictureType::Unknown; // by the content, else by the stated MIME type
    QString statedMime;                      // as the tag states it
};

// The picture the program shows for the file (the front cover, else the
// first). NotFound when the file has none; BadData when its bytes are no
// picture of a type the program knows and the tag states none either.
ResultOf<EmbeddedPicture> readEmbeddedPicture(const QString &mp3);

// The type of picture bytes: by their content, else by the MIME type stated.
PictureType embeddedPictureType(const QByteArray &bytes, const QString &statedMime);

// The file a picture of this type is written to when the user asked for
// `wanted`: a name without an extension gets the type's, a picture
// extension of another type is replaced by the right one (".jpeg" is
// JPEG's too), and a folder gets "folder" and the extension inside it.
QString pictureTarget(const QString &wanted, PictureType type);
// What is proposed first: "folder" and the extension in the file's folder,
// the name the program looks for a cover under.
QString defaultPictureTarget(const QString &mp3, PictureType type);

// Writes the bytes whole or not at all; the cause names the file.
Result writePictureFile(const QByteArray &bytes, const QString &path);

// Takes the shown picture out of the file's tag through the one save path
// (the tag's other frames and pictures stay; the journal can take it back).
SaveOutcome removeEmbeddedPicture(TID3TagUseful *store, UndoJournal *journal, const QString &mp3);

} // namespace vireo::editing
