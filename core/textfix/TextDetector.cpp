#include "core/textfix/TextDetector.h"

#include "core/formats/Id3v2Text.h"
#include "core/platform/CodePage.h"
#include "core/platform/CharClass.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace vireo::textfix {
namespace {

enum Hint { AnyHan = script::Any, Japanese = script::Japanese, Simplified = script::Simplified,
            Traditional = script::Traditional, Korean = script::Korean };

bool hasNonAscii(QByteArrayView b)
{
    return std::any_of(b.begin(), b.end(), [](char c) { return uchar(c) >= 0x80; });
}

bool hasNonAscii(QStringView t)
{
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

struct Candidate {
    QByteArray codePage;
    QString text;
    double score = -99;
    int nonAscii = 0;
    bool valid() const { return !text.isNull(); }
};

Candidate candidate(const QByteArray &codePage, QByteArrayView bytes, int hint)
{
    Candidate c;
    c.codePage = codePage;
    c.text = codePage == "CP1252" ? decodeWestern(bytes) : decodeStrict(codePage, bytes);
    if (c.valid()) {
        c.score = plausibility(c.text, hint, &c.nonAscii);
        if (codePage == "UTF-8")
            c.score += 0.5; // valid multi-byte UTF-8 rarely happens by chance
        const bool fullWidth = std::any_of(c.text.cbegin(), c.text.cend(), [](QChar ch) {
            const CharKind k = charInfo(ch.unicode()).kind;
            return k == CharKind::Han || (k == CharKind::Kana && ch.unicode() != 0x30FB);
        });
        if (hint == Japanese && fullWidth && readsAsCleanJapanese(c.text))
            c.score = std::max(c.score, 0.8); // rare kanji, but nothing mis-decoding leaves
    }
    return c;
}

const Candidate &better(const Candidate &a, const Candidate &b) { return b.score > a.score ? b : a; }

double confidenceOf(double margin, int nonAscii)
{
    const double c = 1.0 - std::exp(-margin * std::sqrt(double(std::max(nonAscii, 1))) / 2.0);
    return std::clamp(c, 0.0, 0.99);
}

// The shared decision over the reading of today and the other readings.
// `roundTrip` tells whether a proposal gives the stored form back.
template <typename RoundTrip>
Detection decide(const Candidate &cur, const QList<Candidate> &others, const QList<Candidate> &eastAsian,
                 RoundTrip roundTrip)
{
    Detection d;
    d.current = cur.text;
    const double curScore = cur.valid() ? cur.score : -6.0;
    Candidate best;
    for (const Candidate &c : others)
        if (c.valid())
            best = better(best, c);
    // Valid UTF-8 where the current reading shows the marks UTF-8 leaves
    // ("Â©", "â„¢") is UTF-8 unless another reading is far better.
    for (const Candidate &c : others)
        if (c.valid() && c.codePage == "UTF-8" && curScore <= -3 && best.score < c.score + 1.0)
            best = c;
    Candidate ea;
    for (const Candidate &c : eastAsian)
        if (c.valid())
            ea = better(ea, c);

    auto uncertain = [&](const Candidate &c, const QString &why) {
        d.verdict = Verdict::Uncertain;
        d.proposed = c.text;
        d.believed = c.codePage;
        d.confidence = std::clamp(0.3 + 0.05 * (c.score - curScore), 0.05, 0.5);
        d.reason = why;
        return d;
    };

    // Valid UTF-8 whose Western reading shows the marks UTF-8 leaves ("Â©",
    // "â„¢") is UTF-8: it only has to give real characters. When it then
    // reads as plain Western text, no East Asian code page competes.
    const bool utf8Pattern = best.valid() && best.codePage == "UTF-8" && curScore <= -3;
    if (best.valid() && best.score >= (utf8Pattern ? -3.0 : 0.8) && best.score - curScore >= 1.5 && best.text != cur.text) {
        // UTF-8 is itself evidence: another code page must read much better.
        const double eaMargin = best.codePage == "UTF-8" ? 1.0 : -0.5;
        if (ea.valid() && ea.score >= 0.8 && ea.score >= best.score + eaMargin
            && !(utf8Pattern && readsAsPlainWestern(best.text)))
            return uncertain(ea.score > best.score ? ea : best,
                             QStringLiteral("reads as %1 and as %2").arg(QString::fromLatin1(best.codePage),
                                                                        QString::fromLatin1(ea.codePage)));
        if (!roundTrip(best))
            return uncertain(best, QStringLiteral("the repair would not give the stored bytes back"));
        d.verdict = Verdict::Repair;
        d.proposed = best.text;
        d.believed = best.codePage;
        d.confidence = confidenceOf(best.score - std::max(curScore, -3.0), best.nonAscii);
        d.reason = QStringLiteral("reads as %1").arg(QString::fromLatin1(best.codePage));
        return d;
    }
    if (cur.valid() && cur.score >= 0) {
        if (ea.valid() && ea.score >= 0.8 && ea.score >= cur.score + 1.0 && ea.text != cur.text)
            return uncertain(ea, QStringLiteral("may be %1 text").arg(QString::fromLatin1(ea.codePage)));
        d.reason = QStringLiteral("reads well as stored");
        return d;
    }
    const Candidate &any = better(best, ea);
    if (any.valid() && any.score > 0 && any.text != cur.text)
        return uncertain(any, QStringLiteral("no reading is convincing"));
    d.verdict = Verdict::Uncertain;
    d.reason = QStringLiteral("no reading is convincing");
    return d;
}

QList<Candidate> eastAsianCandidates(QByteArrayView bytes)
{
    return {candidate("GBK", bytes, Simplified), candidate("BIG5", bytes, Traditional),
            candidate("CP949", bytes, Korean)};
}

// Texts a Japanese reading explains so well that no other code page competes:
// they hold kana and no nonsense.
bool clearlyJapanese(const Candidate &c)
{
    if (!c.valid() || c.score < 1.2)
        return false;
    return std::any_of(c.text.begin(), c.text.end(),
                       [](QChar ch) { return charInfo(ch.unicode()).kind == CharKind::Kana; });
}

const char *pageOf(TextReading r)
{
    return r == TextReading::Utf8 ? "UTF-8" : r == TextReading::Latin1 ? "CP1252" : nullptr;
}

// Bytes held where ISO-8859-1 is declared (an ID3v2 frame of encoding 0) or
// where nothing is (ID3v1), judged against the reading the program shows.
Detection detectStoredBytes(QByteArrayView bytes, Declared declared, TextReading reading)
{
    const QByteArray tagPage = tagCodePage();
    const bool v1 = declared == Declared::Id3v1;
    const QByteArray stored = bytes.toByteArray();
    Detection d;
    d.reading = reading;
    if (!hasNonAscii(bytes)) {
        d.reading = TextReading::Ascii;
        d.current = QString::fromLatin1(stored);
        d.reason = QStringLiteral("plain ASCII");
        return d;
    }
    d.current = decodeAs(bytes, reading);
    const QByteArray readPage = reading == TextReading::TagCodePage ? tagPage : QByteArray(pageOf(reading));
    const int hint = tagCodePageHint();
    const bool holdsWhole = encodeAs(d.current, reading) == stored;

    if (reading == TextReading::TagCodePage || reading == TextReading::Utf8) {
        // The program reads the text right. Other programs read an ID3v2 frame
        // of encoding 0 as ISO-8859-1, and ID3v1 in the code page of their
        // system; what does not suit them is written again.
        const Candidate shown = candidate(readPage, bytes, hint);
        if (reading == TextReading::TagCodePage && !clearlyJapanese(shown)) {
            Candidate ea;
            for (const Candidate &c : eastAsianCandidates(bytes))
                if (c.valid() && c.codePage != tagPage && c.text != d.current)
                    ea = better(ea, c);
            if (ea.valid() && ea.score >= 0.8 && ea.score >= shown.score - 0.5) {
                d.verdict = Verdict::Uncertain;
                d.proposed = ea.score > shown.score ? ea.text : d.current;
                d.believed = ea.score > shown.score ? ea.codePage : readPage;
                d.confidence = 0.3;
                d.reason = QStringLiteral("reads as %1 and as %2").arg(QString::fromLatin1(readPage),
                                                                      QString::fromLatin1(ea.codePage));
                return d;
            }
            if (v1) {
                d.reason = QStringLiteral("reads as %1").arg(QString::fromLatin1(tagPage));
                return d;
            }
        }
        if (v1 && reading == TextReading::TagCodePage) {
            d.reason = QStringLiteral("reads as %1").arg(QString::fromLatin1(tagPage));
            return d;
        }
        if (v1 && (encodeAs(d.current, TextReading::TagCodePage).isNull() || !showsLanguage(d.current, hint))) {
            // Western text: shown right, and ID3v1 has no better form for it.
            d.reason = QStringLiteral("reads as UTF-8");
            return d;
        }
        if (!holdsWhole || stored.contains('\0')) {
            // A zero byte inside would end the repaired text early.
            d.verdict = Verdict::Uncertain;
            d.proposed = d.current;
            d.believed = readPage;
            d.confidence = 0.3;
            d.reason = QStringLiteral("the repair would not give the stored bytes back");
            return d;
        }
        d.verdict = Verdict::Repair;
        d.proposed = d.current;
        d.believed = readPage;
        d.confidence = reading == TextReading::Utf8 ? 0.95 : readByEvidence(bytes, v1 && bytes.size() >= 28).strength;
        d.reason = v1 ? QStringLiteral("UTF-8 in an ID3v1 tag")
                      : QStringLiteral("%1 in a frame declared ISO-8859-1").arg(QString::fromLatin1(readPage));
        return d;
    }

    // Read as ISO-8859-1 (Windows-1252): Western text, or bytes no reading
    // explained. Other readings are only offered, never proposed as repairs:
    // the evidence for them was not strong enough to read the text so.
    const Candidate cur = candidate("CP1252", bytes, hint);
    QList<Candidate> others;
    for (const QByteArray &cp : {QByteArray("UTF-8"), QByteArray("CP932"), tagPage})
        if (cp.compare("CP1252", Qt::CaseInsensitive) != 0
            && std::none_of(others.begin(), others.end(), [&](const Candidate &c) { return c.codePage == cp; }))
            others.append(candidate(cp, bytes, cp == "CP932" ? int(Japanese) : hint));
    QList<Candidate> ea;
    if (!clearlyJapanese(others[1]))
        ea = eastAsianCandidates(bytes);
    d = decide(cur, others, ea, [&](const Candidate &c) { return encodeWith(c.codePage, c.text) == stored; });
    d.reading = reading;
    d.current = cur.text;
    if (d.verdict == Verdict::Repair) {
        d.verdict = Verdict::Uncertain;
        d.confidence = std::min(d.confidence, 0.5);
        d.reason = QStringLiteral("may be %1 text").arg(QString::fromLatin1(d.believed));
    } else if (d.verdict == Verdict::Uncertain && cur.score >= 0 && d.proposed.isEmpty()) {
        d.verdict = Verdict::Genuine;
    }
    if (d.verdict == Verdict::Genuine)
        d.reason = QStringLiteral("reads as Latin-1");
    return d;
}

// Shift-JIS as Windows writes it: the bytes 0x80, 0xA0 and 0xFD-0xFF, which
// the code page leaves undefined, are read as U+0080 and U+F8F0-U+F8F3.
// Null when a character has no byte form or does not come back unchanged.
QByteArray encodeWindows932(QStringView text)
{
    QByteArray out;
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end <= runStart)
            return true;
        const QStringView run = text.sliced(runStart, end - runStart);
        const QByteArray b = encodeWith("CP932", run);
        if (decodeWith("CP932", b) != run)
            return false;
        out.append(b);
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char single = 0;
        if (u == 0x80)
            single = char(0x80);
        else if (u == 0xF8F0)
            single = char(0xA0);
        else if (u >= 0xF8F1 && u <= 0xF8F3)
            single = char(0xFD + (u - 0xF8F1));
        else
            continue;
        if (!flush(i))
            return QByteArray();
        out.append(single);
        runStart = i + 1;
    }
    if (!flush(text.size()))
        return QByteArray();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

} // namespace

QString verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Repair: return QStringLiteral("repair");
    case Verdict::Uncertain: return QStringLiteral("uncertain");
    default: return QStringLiteral("genuine");
    }
}

Detection detectUnicodeText(QStringView text)
{
    Detection none;
    none.current = text.toString();
    if (!hasNonAscii(text)) {
        none.reason = QStringLiteral("plain ASCII");
        return none;
    }
    Candidate cur;
    cur.codePage = "UTF-16";
    cur.text = text.toString();
    cur.score = plausibility(text, AnyHan, &cur.nonAscii);

    // Read as CP1252 or ISO-8859-1 by another program: the bytes it saw.
    bool usedCp1252 = false;
    const QByteArray western = encodeWestern(text, &usedCp1252);
    if (!western.isNull()) {
        // UTF-8 first: on equal scores its validity is the better evidence.
        QList<Candidate> others{candidate("UTF-8", western, AnyHan), candidate("CP932", western, Japanese)};
        QList<Candidate> ea;
        if (!clearlyJapanese(others[1]))
            ea = eastAsianCandidates(western);
        const bool westernBack = decodeWestern(western) == text || QString::fromLatin1(western) == text;
        Detection d = decide(cur, others, ea, [&](const Candidate &c) {
            return westernBack && encodeWith(c.codePage, c.text) == western;
        });
        if (d.verdict != Verdict::Genuine)
            d.misread = usedCp1252 ? QByteArray("CP1252") : QByteArray("ISO-8859-1");
        return d;
    }
    // UTF-8 or Western bytes read as CP932 ("繧｢繝ｼ", "Bj\ue49ak"): always
    // leave second-level kanji, halfwidth kana or user-defined characters
    // behind, so other texts are not tried.
    bool suspicious = false;
    for (QChar c : text) {
        const CharInfo ci = charInfo(c.unicode());
        if (ci.kind == CharKind::HalfKana || (ci.kind == CharKind::Han && !(ci.bits & JisLevel1))
            || (c.unicode() >= 0xE000 && c.unicode() <= 0xE757))
            suspicious = true;
    }
    if (suspicious) {
        const QByteArray sjis = encodeWindows932(text);
        // Vendor kanji have two codes each: the bytes are not certain.
        const bool certain = std::none_of(text.begin(), text.end(), [](QChar c) {
            const CharInfo ci = charInfo(c.unicode());
            return ci.kind == CharKind::Han && (ci.bits & JisVendor);
        });
        if (!sjis.isNull()) {
            // Western bytes once read as Shift-JIS: only a reading that is
            // plain Western text with accented letters counts.
            Candidate western = candidate("CP1252", sjis, AnyHan);
            const bool letters = std::any_of(western.text.cbegin(), western.text.cend(), [](QChar c) {
                return charInfo(c.unicode()).kind == CharKind::LatinLetter;
            });
            if (!letters || !readsAsPlainWestern(western.text))
                western.text = QString();
            const QList<Candidate> others{candidate("UTF-8", sjis, AnyHan), western};
            Detection d = decide(cur, others, {}, [&](const Candidate &c) {
                return certain && (c.codePage == "UTF-8" ? c.text.toUtf8() == sjis : encodeWestern(c.text) == sjis);
            });
            if (d.verdict != Verdict::Genuine)
                d.misread = "CP932";
            return d;
        }
    }
    cur.score >= 0 ? none.reason = QStringLiteral("reads well as stored")
                   : none.reason = QStringLiteral("no other reading");
    return none;
}

Detection detect(QByteArrayView bytes, Declared declared, TextReading reading)
{
    switch (declared) {
    case Declared::Id3v1:
    case Declared::Id3v2Latin1:
        if (!isByteReading(reading))
            reading = readByEvidence(bytes, declared == Declared::Id3v1 && bytes.size() >= 28).reading;
        return detectStoredBytes(bytes, declared, reading);
    case Declared::Id3v2Utf16:
        return detectUnicodeText(decodeId3v2String(bytes, 1));
    case Declared::Id3v2Utf16BE:
        return detectUnicodeText(decodeId3v2String(bytes, 2));
    case Declared::Id3v2Utf8:
        return detectUnicodeText(decodeId3v2String(bytes, 3));
    }
    return {};
}

} // namespace vireo::textfix
