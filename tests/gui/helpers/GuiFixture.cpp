/*
 * Builds a test world for the main window. It writes each song as silent MPEG frames, optionally
 * with an ID3v1 block, then tags it with the program named by VIREO_MID3V2, and points the
 * profile's MP3Dir at that folder. start() and close() create and destroy the services and the
 * form as a pair, and the destructor closes whatever is still open. Further helpers turn the log,
 * models and tab bars into string lists for assertions.
 */
#include "tests/gui/helpers/GuiFixture.h"

#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/shell/Prompts.h"
#include "core/platform/CodePage.h"
#include "core/settings/ProfileFile.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabBar>
#include <QTest>

namespace vireo::gui::test {

QList<Song> standardSongs()
{
    return {
        {QStringLiteral("Alpha/First/01.mp3"), QStringLiteral("Alpha"), QStringLiteral("First"),
         QStringLiteral("Morning"), 1, 20},
        {QStringLiteral("Alpha/First/02.mp3"), QStringLiteral("Alpha"), QStringLiteral("First"),
         QStringLiteral("Noon"), 2, 30},
        {QStringLiteral("Alpha/Second/01.mp3"), QStringLiteral("Alpha"), QStringLiteral("Second"),
         QStringLiteral("Evening"), 0, 25},
        {QStringLiteral("Beta/Only/01.mp3"), QStringLiteral("Beta"), QStringLiteral("Only"),
         QStringLiteral("Zebra"), 7, 6000},
        {QStringLiteral("Beta/Only/02.mp3"), QStringLiteral("Beta"), QStringLiteral("Only"),
         QStringLiteral("Apple"), 3, 3000},
        {QStringLiteral("Gamma/Live/01.mp3"), QStringLiteral("Gamma"), QStringLiteral("Live"),
         QStringLiteral("Encore"), 1, 20},
    };
}

namespace {
// Cuts the Latin-1 bytes to width and pads them with NULs up to it, so "Noon" at width 30 gives 4
// bytes and 26 zeros.
QByteArray fixed(const QString &text, int width)
{
    QByteArray b = text.toLatin1().left(width);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}
} // namespace

bool writeSong(const QString &path, const Song &song)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes = vireo::test::silentMpegFrames(song.sizeFrames);
    if (song.v1) {
        // The block is 128 bytes: "TAG", then 30 bytes each of title, artist and album, a 4-byte
        // year (taken as "2001" when empty), a 28-byte comment, a zero byte, the track byte and a
        // fixed genre byte.
        QByteArray tag("TAG");
        tag += fixed(song.title, 30) + fixed(song.artist, 30) + fixed(song.album, 30)
            + fixed(song.year.isEmpty() ? QStringLiteral("2001") : song.year, 4);
        tag += fixed(QString(), 28);
        tag += char(0);
        tag += char(song.track);
        tag += char(17);
        bytes += tag;
    }
    QFile f(path);
    // A short write counts as failure too, not just a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    QStringList args = {QStringLiteral("-a"), song.artist, QStringLiteral("-A"), song.album,
                        QStringLiteral("-t"), song.title};
    // Track 0 passes no -T option, so the tool sets no track number for that file.
    if (song.track > 0)
        args << QStringLiteral("-T") << QString::number(song.track);
    if (!song.year.isEmpty())
        args << QStringLiteral("-y") << song.year;
    if (!song.genre.isEmpty())
        args << QStringLiteral("-g") << song.genre;
    args << path;
    // The song counts as written only when the tool exits with 0.
    return QProcess::execute(QStringLiteral(VIREO_MID3V2), args) == 0;
}

GuiFixture::GuiFixture(const QList<Song> &songs)
{
    m_music = m_program.path() + QStringLiteral("music/");
    QDir().mkpath(m_music);
    for (const Song &s : songs)
        QVERIFY2(writeSong(m_music + s.file, s), qPrintable(s.file));
    setIni(QStringLiteral("MP3Param"), QStringLiteral("MP3Dir"), m_music);
}

GuiFixture::~GuiFixture()
{
    close();
}

void GuiFixture::setIni(const QString &section, const QString &key, const QString &value)
{
    QVERIFY(writeProfileString(iniPath(), section, key, value).ok());
}

TVireoMainForm &GuiFixture::start(Prompts *prompts)
{
    close();
    m_app = std::make_unique<AppServices>();
    // A null prompts pointer falls back to standardPrompts().
    m_form = std::make_unique<TVireoMainForm>(*m_app, prompts ? *prompts : standardPrompts());
    m_form->show();
    return *m_form;
}

void GuiFixture::close()
{
    if (m_form)
        m_form->close();
    // The form is reset before the services because it was built with a reference to them.
    m_form.reset();
    m_app.reset();
}

QStringList GuiFixture::logLines() const
{
    QFile f(m_program.file(QStringLiteral("vireo_uni.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Reads the log as UTF-16 in host byte order and drops an odd trailing byte. A leading
    // byte-order mark is then removed.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Everything up to the first "] " is dropped, so "[x] Opened" becomes "Opened". A line
        // without "] " is kept whole.
        const qsizetype close = line.indexOf(QStringLiteral("] "));
        lines << (close >= 0 ? line.mid(close + 2) : line);
    }
    return lines;
}

WindowParts parts(TVireoMainForm &form)
{
    return {form.treePanel(), form.searchPage(), form.trackArea(), form.menus(), form.statusWidgets(),
            form.layout()};
}

QStringList topLevelTexts(QAbstractItemModel *model)
{
    QStringList out;
    // Only rows under the root are read, in column 0.
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, 0).data().toString();
    return out;
}

QStringList columnTexts(QAbstractItemModel *model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

QStringList tabCaptions(QTabBar *bar)
{
    QStringList out;
    for (int i = 0; i < bar->count(); ++i)
        out << bar->tabText(i);
    return out;
}

} // namespace vireo::gui::test
