#pragma once
// A small music folder of real MP3 files for the duplicate search, made by
// lame from varied test sounds (espeak-ng speech over sox pluck melodies and
// soft noise, never pure tones) and tagged by mutagen: byte copies with
// other tags, re-encodes at other bit rates and as VBR, width and kana
// variants of one artist and title, distractors that share a voice with
// another track, play its tune in another key, or share only the title
// "Intro", a cut file and a file without audio.
#include <QMap>
#include <QString>
#include <QStringList>

namespace vireo::test {

// sox, espeak-ng, lame and mutagen are all there.
bool haveSoundTools();

struct DuplicateLibrary {
    QString folder; // with a final "/"
    // By role: s1_320, s1_copy, s1_128, s1_v2, s2_192, s2_96, s3, s4, intro_x, intro_y, s2_cut, no_audio.
    QMap<QString, QString> files;
    QString operator[](const QString &role) const { return files.value(role); }
    QStringList all() const { return files.values(); }
};

// Makes the files in folder (made when missing); false (with the reason in
// *why) when a tool failed.
bool makeDuplicateLibrary(const QString &folder, DuplicateLibrary &out, QString *why = nullptr);

// A test sound as a 44.1 kHz stereo WAV: sentence `speech` (0..5) spoken over
// melody `melody` (0..5), moved up by `cents`, and soft noise, `seconds` long.
bool makeTestSound(const QString &wavPath, int speech, int melody, double seconds, int cents = 0,
                   QString *why = nullptr);

} // namespace vireo::test
