/*
 * Moves the cover search settings to and from keys of the MP3Param section of the profile file,
 * and converts the source list to and from comma-separated keys. It also turns the proxy options
 * into a ProxyChoice and builds the agent text the other sources receive. Reading and writing walk
 * the same kKeys table, so a key added there is both loaded and saved.
 */
#include "core/coverart/CoverSearchSettings.h"

#include "core/coverart/CoverSearchTexts.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/RegManager.h"

#ifndef VIREO_PROJECT_URL
// Without a build-time project address, musicBrainzUserAgent() falls back to a fixed contact name.
#define VIREO_PROJECT_URL ""
#endif

namespace vireo::coverart {
namespace {
const QString kSection = QStringLiteral("MP3Param");
}

QString sourcesText(const QList<CoverSource> &sources)
{
    QStringList words;
    for (CoverSource s : sources)
        words << sourceKey(s);
    return words.join(u',');
}

QList<CoverSource> sourcesFromText(const QString &text)
{
    QList<CoverSource> out;
    // Empty items are skipped, unknown words dropped, and a repeated source kept only at its first
    // place, so the order of the text is the search order.
    for (const QString &word : text.split(u',', Qt::SkipEmptyParts)) {
        CoverSource s;
        if (sourceFromKey(word, s) && !out.contains(s))
            out << s;
    }
    return out;
}

namespace {
// The keys, declared once: each with how its text is taken from and put into
// the settings. They are not catalogue entries (settings dump leaves them
// out); they are read and written through the store's file with the same
// profile rules.
struct CoverSearchKey {
    const char *key;
    QString (*text)(const CoverSearchSettings &);
    void (*take)(CoverSearchSettings &, const QString &);
};
// Each entry pairs the key with a getter for the text to store and a setter that takes it back,
// trimming hosts and parsing the source list.
const CoverSearchKey kKeys[] = {
    {"CoverSearchHost", [](const CoverSearchSettings &s) { return s.classicHost; },
     [](CoverSearchSettings &s, const QString &t) { s.classicHost = t.trimmed(); }},
    {"CoverSearchSources", [](const CoverSearchSettings &s) { return sourcesText(s.sources); },
     [](CoverSearchSettings &s, const QString &t) { s.sources = sourcesFromText(t); }},
    {"MusicBrainzHost", [](const CoverSearchSettings &s) { return s.musicBrainzBase; },
     [](CoverSearchSettings &s, const QString &t) { s.musicBrainzBase = t.trimmed(); }},
    {"CoverArtArchiveHost", [](const CoverSearchSettings &s) { return s.coverArtBase; },
     [](CoverSearchSettings &s, const QString &t) { s.coverArtBase = t.trimmed(); }},
    {"DeezerHost", [](const CoverSearchSettings &s) { return s.deezerBase; },
     [](CoverSearchSettings &s, const QString &t) { s.deezerBase = t.trimmed(); }},
};
} // namespace

CoverSearchSettings readCoverSearchSettings(TRegManager &store)
{
    CoverSearchSettings s;
    // Without a profile file the defaults of CoverSearchSettings are returned untouched.
    if (store.IniFileName.isEmpty())
        return s;
    const CoverSearchSettings defaults;
    for (const CoverSearchKey &k : kKeys)
        k.take(s, readProfileString(store.IniFileName, kSection, QString::fromLatin1(k.key), k.text(defaults)));
    return s;
}

Result writeCoverSearchSettings(TRegManager &store, const CoverSearchSettings &s)
{
    if (store.IniFileName.isEmpty())
        return Result::failure(ErrorCode::InvalidArgument, QStringLiteral("can not create Inifile object."));
    for (const CoverSearchKey &k : kKeys)
        if (Result r = writeProfileString(store.IniFileName, kSection, QString::fromLatin1(k.key), k.text(s)); !r)
            return r;
    return {};
}

ResultOf<ProxyChoice> proxyFromSettings(int proxyUse, const QString &address, const QString &portText)
{
    ProxyChoice p;
    // Any proxyUse other than 2 returns the default choice without looking at the port.
    if (proxyUse != 2)
        return p;
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    // The trimmed port text must parse as an integer from 1 to 65535.
    if (!ok || port < 1 || port > 65535)
        return ResultOf<ProxyChoice>::failure(ErrorCode::InvalidArgument, texts::notAnInteger(portText));
    // A blank address still keeps the port but leaves useProxy false.
    p.useProxy = !address.trimmed().isEmpty();
    p.host = address.trimmed();
    p.port = quint16(port);
    return p;
}

QString projectAddress()
{
    return QStringLiteral(VIREO_PROJECT_URL);
}

QByteArray musicBrainzUserAgent()
{
    QString contact = projectAddress();
    if (contact.isEmpty())
        contact = QStringLiteral("Vireo MP3 library");
    return (QStringLiteral("Vireo/") + QStringLiteral(VIREO_VERSION) + QStringLiteral(" ( ") + contact
            + QStringLiteral(" )"))
        .toUtf8();
}

} // namespace vireo::coverart
