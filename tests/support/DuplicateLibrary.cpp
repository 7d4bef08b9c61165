/*
 * Builds a folder of real, tagged MP3 files from synthesised recordings for duplicate-search
 * tests. makeTestSound layers an espeak-ng sentence, a sox pluck melody and pink noise into one
 * WAV by way of temporary files. makeDuplicateLibrary makes six such WAVs, encodes them with lame
 * under role names and tags them with mid3v2, then adds a byte copy, a truncated file and a file
 * without audio. Every external step goes through runTool, which turns a non-zero exit into false
 * plus a reason, and both functions stop at the first failure. out.files maps each role to its
 * path and is filled before the file is written, so tag can look the path up by role.
 */
#include "tests/support/DuplicateLibrary.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vireo::test {

namespace {

// Prefers the copy in /usr/bin and otherwise searches PATH; an empty string means the tool was not
// found, which haveSoundTools tests for.
QString tool(const char *name)
{
    const QString inUsr = QStringLiteral("/usr/bin/") + QLatin1String(name);
    return QFileInfo::exists(inUsr) ? inUsr : QStandardPaths::findExecutable(QLatin1String(name));
}

bool runTool(const char *name, const QStringList &args, QString *why)
{
    // A tool that cannot start leaves exitCode at its default of -1, so a missing tool fails here
    // just like a non-zero exit.
    const RunResult r = run(tool(name), args);
    if (r.exitCode == 0)
        return true;
    // why may be null; when it is set it receives the tool name, its arguments and the tool's
    // stderr.
    if (why)
        *why = QStringLiteral("%1 %2: %3").arg(QLatin1String(name), args.join(u' '), QString::fromUtf8(r.err));
    return false;
}

// Indexed by speech % 6 in makeTestSound, alongside kVoices, so one speech number fixes both the
// sentence and the voice.
const char *const kSentences[] = {
    "The quick brown fox jumps over the lazy dog while the rain falls softly on the old stone bridge.",
    "Numbers one two three four five six seven eight nine ten, and then again from the start.",
    "A small boat drifts past the harbour lights as the evening bell rings over the quiet town.",
    "Welcome to the show, tonight we play songs about trains, rivers and long summer roads.",
    "Please mind the gap between the train and the platform, this train is for the airport.",
    "Seven silver spoons sat on the shelf beside a jar of honey and a map of the northern hills.",
};
const char *const kVoices[] = {"en", "en+f3", "en+m3", "en+f2", "en+m7", "en+f4"};
// Eight note names per melody, split on spaces; melody % 6 picks one, and each name becomes one
// pluck file.
const char *const kMelodies[] = {
    "C4 E4 G4 C5 A3 F4 D4 B3", "D3 A4 F3 G3 E5 C4 A3 D4",   "E4 E4 F4 G4 G4 F4 E4 D4",
    "A2 C3 E3 A3 G3 E3 C3 D3", "B3 D4 F#4 B4 A4 F#4 D4 E4", "G3 B3 D4 G4 F4 D4 B3 A3",
};

} // namespace

bool haveSoundTools()
{
    // sox and espeak-ng are looked up through tool(), while lame and mutagen are checked through
    // haveLame and haveMutagen.
    return !tool("sox").isEmpty() && !tool("espeak-ng").isEmpty() && haveLame() && haveMutagen();
}

bool makeTestSound(const QString &wavPath, int speech, int melody, double seconds, int cents, QString *why)
{
    // Holds the intermediate WAVs; it and its files are removed when the function returns, so only
    // wavPath remains.
    QTemporaryDir work;
    const QString voice = work.filePath(QStringLiteral("voice.wav"));
    // The speaking rate grows with the sentence number: speech 2 is spoken at 160 words per
    // minute.
    if (!runTool("espeak-ng",
                 {QStringLiteral("-v"), QLatin1String(kVoices[speech % 6]), QStringLiteral("-s"),
                  QString::number(140 + 10 * speech), QStringLiteral("-w"), voice,
                  QLatin1String(kSentences[speech % 6])},
                 why))
        return false;
    // The melody: one pluck per note, a quarter or a third of a second each.
    QStringList notes;
    const QStringList names = QString::fromLatin1(kMelodies[melody % 6]).split(u' ');
    for (int i = 0; i < names.size(); ++i) {
        const QString note = work.filePath(QStringLiteral("n%1.wav").arg(i));
        // Notes 0, 3 and 6 last 0.34 s and the other five 0.25 s, so one pass of the tune lasts
        // 2.27 s.
        if (!runTool("sox",
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                      QStringLiteral("2"), note, QStringLiteral("synth"), QString::number(i % 3 == 0 ? 0.34 : 0.25),
                      QStringLiteral("pluck"), names[i]},
                     why))
            return false;
        notes << note;
    }
    const QString tune = work.filePath(QStringLiteral("tune.wav"));
    // Concatenates the notes into tune.wav and repeats it; for 12 seconds the repeat count is 7,
    // which outlasts the final trim.
    QStringList join = QStringList(notes) << tune << QStringLiteral("repeat") << QString::number(int(seconds / 2) + 1);
    // The pitch effect is added only when cents is nonzero; 300 raises the tune by three
    // semitones.
    if (cents != 0)
        join << QStringLiteral("pitch") << QString::number(cents);
    if (!runTool("sox", join, why))
        return false;
    const QString voiceLong = work.filePath(QStringLiteral("voicelong.wav"));
    // Resamples the speech to 44.1 kHz stereo so sox -m can mix it with the tune and the noise. It
    // pads 0.3 s before and 0.5 s after each sentence and repeats int(seconds / 4) + 1 times,
    // which is 4 for 12 s.
    if (!runTool("sox",
                 {voice, QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                  voiceLong, QStringLiteral("pad"), QStringLiteral("0.3"), QStringLiteral("0.5"),
                  QStringLiteral("repeat"), QString::number(int(seconds / 4) + 1)},
                 why))
        return false;
    const QString noise = work.filePath(QStringLiteral("noise.wav"));
    // Pink noise at 4 % volume, exactly the requested length, lies under the whole mix.
    if (!runTool("sox",
                 {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                  QStringLiteral("2"), noise, QStringLiteral("synth"), QString::number(seconds),
                  QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.04")},
                 why))
        return false;
    // Mixes the three layers, trims the result to seconds and normalises its peak to -3 dB.
    return runTool("sox",
                   {QStringLiteral("-m"), voiceLong, tune, noise, wavPath, QStringLiteral("trim"), QStringLiteral("0"),
                    QString::number(seconds), QStringLiteral("gain"), QStringLiteral("-n"), QStringLiteral("-3")},
                   why);
}

bool makeDuplicateLibrary(const QString &folderIn, DuplicateLibrary &out, QString *why)
{
    // Paths below are built by plain concatenation, so the folder gets a trailing slash first.
    const QString folder = folderIn.endsWith(u'/') ? folderIn : folderIn + u'/';
    QDir().mkpath(folder);
    out.folder = folder;
    QTemporaryDir work;
    const auto wav = [&](const char *name) { return work.filePath(QLatin1String(name) + QStringLiteral(".wav")); };
    const double seconds = 12;
    // Recordings: 1 and 2 are copied and encoded again; 3 shares 1's voice,
    // 4 plays 1's tune a minor third higher under another voice; 5 and 6 are
    // the two "Intro"s.
    const int recordings[][3] = {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 300}, {3, 3, 0}, {4, 4, 0}};
    const char *names[] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    // Stops at the first recording that fails; why then names the failing command.
    for (int i = 0; i < 6; ++i)
        if (!makeTestSound(wav(names[i]), recordings[i][0], recordings[i][1], seconds, recordings[i][2], why))
            return false;

    // Records the role's path in out.files before lame runs, so tag can find it by role.
    const auto encode = [&](const char *recording, const QString &role, const QStringList &lameArgs) {
        const QString path = folder + role + QStringLiteral(".mp3");
        out.files.insert(role, path);
        return runTool("lame", QStringList{QStringLiteral("--quiet")} + lameArgs + QStringList{wav(recording), path},
                       why);
    };
    const auto tag = [&](const QString &role, const QStringList &args) {
        // The file path is appended after the options, so mid3v2 receives the options first and
        // the file last.
        return runTool("mid3v2", QStringList(args) << out.files.value(role), why);
    };
    const QString a = QStringLiteral("-a"), t = QStringLiteral("-t"), y = QStringLiteral("-y"),
                  n = QStringLiteral("-T");
    // Each step runs only when every step before it succeeded. r1 is encoded three times (CBR 320,
    // CBR 128 and VBR quality 2) and r2 twice, each with its own tag variant.
    bool ok = encode("r1", QStringLiteral("s1_320"), {QStringLiteral("-b"), QStringLiteral("320")})
        && tag(QStringLiteral("s1_320"),
               {a, QStringLiteral("B'z"), t, QStringLiteral("Ultra Soul"), y, QStringLiteral("2001"), n,
                QStringLiteral("3")})
        && encode("r1", QStringLiteral("s1_128"), {QStringLiteral("-b"), QStringLiteral("128")})
        && tag(QStringLiteral("s1_128"), {a, QStringLiteral("Ｂ’ｚ"), t, QStringLiteral("ｕｌｔｒａ ｓｏｕｌ")})
        && encode("r1", QStringLiteral("s1_v2"), {QStringLiteral("-V"), QStringLiteral("2")})
        && tag(QStringLiteral("s1_v2"), {a, QStringLiteral("B'z feat. Someone"), t, QStringLiteral("ULTRA SOUL")})
        && encode("r2", QStringLiteral("s2_192"), {QStringLiteral("-b"), QStringLiteral("192")})
        && tag(QStringLiteral("s2_192"),
               {a, QStringLiteral("カタカナ"), t, QStringLiteral("うた"), y, QStringLiteral("1999")})
        && encode("r2", QStringLiteral("s2_96"), {QStringLiteral("-b"), QStringLiteral("96")})
        && tag(QStringLiteral("s2_96"), {a, QStringLiteral("ｶﾀｶﾅ"), t, QStringLiteral("ウタ")})
        && encode("r3", QStringLiteral("s3"), {QStringLiteral("-b"), QStringLiteral("160")})
        && tag(QStringLiteral("s3"), {a, QStringLiteral("かたかな"), t, QStringLiteral(" ウ タ ")})
        && encode("r4", QStringLiteral("s4"), {QStringLiteral("-b"), QStringLiteral("192")})
        && tag(QStringLiteral("s4"), {a, QStringLiteral("Other"), t, QStringLiteral("Different")})
        && encode("r5", QStringLiteral("intro_x"), {QStringLiteral("-b"), QStringLiteral("128")})
        && tag(QStringLiteral("intro_x"), {a, QStringLiteral("Artist X"), t, QStringLiteral("Intro")})
        && encode("r6", QStringLiteral("intro_y"), {QStringLiteral("-b"), QStringLiteral("128")})
        && tag(QStringLiteral("intro_y"), {a, QStringLiteral("Artist Y"), t, QStringLiteral("Intro")});
    if (!ok)
        return false;
    // The byte copy with other tags.
    const QString copy = folder + QStringLiteral("s1_copy.mp3");
    out.files.insert(QStringLiteral("s1_copy"), copy);
    // The copy starts from s1_320's bytes, so its audio frames are identical; --delete-all drops
    // the copied tags before the new ones are written.
    if (!QFile::copy(out["s1_320"], copy) || !tag(QStringLiteral("s1_copy"), {QStringLiteral("--delete-all")})
        || !tag(QStringLiteral("s1_copy"), {a, QStringLiteral("Someone Else"), t, QStringLiteral("コピー")}))
        return false;
    // The cut file: the first 40 % of the second recording's file.
    const QString cut = folder + QStringLiteral("s2_cut.mp3");
    out.files.insert(QStringLiteral("s2_cut"), cut);
    // Cuts by bytes, not by audio time: a 100000-byte s2_192 gives a 40000-byte s2_cut.
    const QByteArray whole = readFile(out["s2_192"]);
    writeFile(cut, whole.left(whole.size() * 2 / 5));
    // A file with a tag and no audio.
    const QString none = folder + QStringLiteral("no_audio.mp3");
    out.files.insert(QStringLiteral("no_audio"), none);
    QByteArray noise(40000, '\0');
    // Each byte is masked to 0..127, so 0xFF never appears and no MPEG frame sync can be formed.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251 & 0x7f); // never a frame sync
    writeFile(none, noise);
    // The tag is written after the bytes, so mid3v2 adds it to a file that has no frames.
    return tag(QStringLiteral("no_audio"), {a, QStringLiteral("Nobody"), t, QStringLiteral("Silence")});
}

} // namespace vireo::test
