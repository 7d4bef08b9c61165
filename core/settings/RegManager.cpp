/*
 * Keeps a catalogue of named settings entries and reads and writes them as text keys in one
 * settings file, through a single filer that the manager owns. Filer() looks an entry up and
 * points the filer at it, so every typed read or write that follows acts on that entry's section
 * and key until the next lookup. Each typed call ends in ReadString, WriteString or DeleteKey,
 * which check the store through openAccess and then call the profile-file functions. Fonts, string
 * lists and byte streams are spread over several keys built from the entry's key.
 */
#include "core/settings/RegManager.h"

#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsTexts.h"
#include "core/library/EventLog.h"

#include <QIODevice>

#include <algorithm>

namespace vireo {

namespace {
// A damaged count must not turn one read into millions of file reads.
constexpr int32_t kMaxListItems = 4096;

QString notAColor(const QString &name, const QString &text) { return settingstexts::notAnInteger(name, text); }
} // namespace

TRegItem &TRegItems::add(TRegItem item)
{
    // The returned reference, and any pointer FindItem gave earlier, point into the vector, so a
    // later add that makes it grow leaves them dangling, the filer's current entry included.
    m_items.push_back(std::move(item));
    return m_items.back();
}

const TRegItem *TRegItems::FindItem(QStringView name) const
{
    // Linear scan, so with duplicate names the earlier entry wins.
    for (const TRegItem &item : m_items)
        if (name.compare(item.Name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// ---- TRegManager ----

TRegManager::TRegManager() = default;

TRegManager::~TRegManager()
{
    RegItems.Clear(); // the catalogue goes first, then the filer
    m_filer.reset();
}

std::unique_ptr<TRegFiler> TRegManager::CreateFiler() { return std::make_unique<TRegFiler>(*this); }

TRegFiler &TRegManager::Filer(QStringView name)
{
    // Made on the first lookup through the virtual CreateFiler, then reused for every lookup.
    if (!m_filer)
        m_filer = CreateFiler();
    const TRegItem *item = RegItems.FindItem(name);
    // An unknown name still returns the filer, with no current entry, so the caller's reads give
    // false, 0 or empty text and its writes do nothing.
    if (!item)
        showMessage(settingstexts::invalidEntry(name));
    m_filer->setCurrent(item);
    return *m_filer;
}

void TRegManager::showMessage(const QString &message) const
{
    if (m_onMessage)
        m_onMessage(message);
    else
        WriteLog(message);
}

// ---- TRegFiler ----

bool TRegFiler::openAccess(QString &file)
{
    // The registry type is checked before the file name, so a registry store shows only that
    // message even when a file name is set.
    if (m_store.RegType == TRegType::rtReg) {
        // There is no registry here: every access fails the way a store
        // without a key path does.
        m_store.showMessage(settingstexts::noRegistry());
        return false;
    }
    if (m_store.IniFileName.isEmpty()) {
        m_store.showMessage(settingstexts::noIniFile());
        return false;
    }
    file = m_store.IniFileName;
    return true;
}

QString TRegFiler::ReadString(const QString &section, const QString &ident, const QString &defaultValue)
{
    // An empty section or key gives the default without touching the file or showing a message.
    if (section.isEmpty() || ident.isEmpty())
        return defaultValue;
    QString file;
    if (!openAccess(file))
        return defaultValue;
    return readProfileString(file, section, ident, defaultValue);
}

Result TRegFiler::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (section.isEmpty() || ident.isEmpty())
        return Result::success();
    QString file;
    if (!openAccess(file))
        return Result::success();
    return writeProfileString(file, section, ident, value);
}

Result TRegFiler::DeleteKey(const QString &section, const QString &ident)
{
    if (section.isEmpty() || ident.isEmpty())
        return Result::success();
    QString file;
    if (!openAccess(file))
        return Result::success();
    return deleteProfileKey(file, section, ident);
}

bool TRegFiler::ReadBool()
{
    if (!m_current)
        return false;
    // The entry's default is normalized before it stands in for a missing key, so stored and
    // default text both pass through boolFromStored.
    return boolFromStored(ReadString(m_current->Section, m_current->Ident,
                                     normalizedBoolDefault(m_current->DefaultValue)));
}

Result TRegFiler::WriteBool(bool value)
{
    if (!m_current)
        return Result::success();
    return WriteString(m_current->Section, m_current->Ident, boolText(value));
}

int32_t TRegFiler::ReadInteger()
{
    if (!m_current)
        return 0;
    // The default text stands in for a missing key and goes through the same integerOrZero
    // conversion as a stored text.
    return integerOrZero(ReadString(m_current->Section, m_current->Ident, m_current->DefaultValue));
}

Result TRegFiler::WriteInteger(int32_t value)
{
    if (!m_current)
        return Result::success();
    return WriteString(m_current->Section, m_current->Ident, QString::number(value));
}

QString TRegFiler::ReadText()
{
    if (!m_current)
        return QString();
    return ReadString(m_current->Section, m_current->Ident, m_current->DefaultValue);
}

Result TRegFiler::WriteText(const QString &value)
{
    if (!m_current)
        return Result::success();
    return WriteString(m_current->Section, m_current->Ident, value);
}

ColorValue TRegFiler::readColor()
{
    if (!m_current)
        return colors::Black;
    // The fallback is the entry's default colour, or Black when that default is no colour either;
    // it is used only when the text read, stored or default, is not a colour.
    const ColorValue fallback = colorFromText(m_current->DefaultValue).value_or(colors::Black);
    const QString text = ReadText();
    if (const auto c = colorFromText(text))
        return *c;
    WriteLog(notAColor(m_current->Name, text));
    return fallback;
}

Result TRegFiler::writeColor(ColorValue value)
{
    return WriteText(colorToText(value));
}

void TRegFiler::ReadFont(FontValue &font)
{
    if (!m_current)
        return;
    // Five reads follow, each from Ident plus a suffix in the same section, and each defaults to
    // the font's current field, so a missing key leaves that field as it was.
    const TRegItem item = *m_current;
    const QString &s = item.Section;
    font.name = ReadString(s, item.Ident + QStringLiteral("_FontName"), font.name);

    const auto size = parseIntegerText(ReadString(s, item.Ident + QStringLiteral("_FontSize"),
                                                  QString::number(font.size)));
    if (size && *size > 0)
        font.size = *size;

    const QString colorText = ReadString(s, item.Ident + QStringLiteral("_FontColor"), colorToText(font.color));
    if (const auto c = colorFromText(colorText))
        font.color = *c;
    else
        WriteLog(notAColor(item.Name, colorText));

    font.style = integerOrZero(ReadString(s, item.Ident + QStringLiteral("_FontStyle"), QString::number(font.style)));
    font.charset = integerOrZero(ReadString(s, item.Ident + QStringLiteral("_FontCharset"),
                                            QString::number(font.charset)));
}

Result TRegFiler::WriteFont(const FontValue &font)
{
    if (!m_current)
        return Result::success();
    const TRegItem item = *m_current;
    const QString &s = item.Section;
    // All five keys are attempted; the first failure is the result.
    Result result = Result::success();
    auto keep = [&](Result r) {
        if (result.ok() && !r.ok())
            result = std::move(r);
    };
    keep(WriteString(s, item.Ident + QStringLiteral("_FontName"), font.name));
    keep(WriteString(s, item.Ident + QStringLiteral("_FontSize"), QString::number(font.size)));
    keep(WriteString(s, item.Ident + QStringLiteral("_FontColor"), colorToText(font.color)));
    keep(WriteString(s, item.Ident + QStringLiteral("_FontStyle"), QString::number(font.style)));
    keep(WriteString(s, item.Ident + QStringLiteral("_FontCharset"), QString::number(font.charset)));
    return result;
}

void TRegFiler::ReadStrings(QStringList &list)
{
    list.clear();
    if (!m_current)
        return;
    const TRegItem item = *m_current;
    // A missing count reads as "0" and a negative one runs no iteration; the loop stops at
    // kMaxListItems. Items are numbered from 0: Ident "Dirs" gives "Dirs_Item0", "Dirs_Item1".
    const int32_t count = integerOrZero(ReadString(item.Section, item.Ident + QStringLiteral("_ItemCount"),
                                                   QStringLiteral("0")));
    for (int32_t i = 0; i < std::min(count, kMaxListItems); ++i)
        list << ReadString(item.Section, item.Ident + QStringLiteral("_Item") + QString::number(i), QString());
}

Result TRegFiler::WriteStrings(const QStringList &list)
{
    if (!m_current)
        return Result::success();
    const TRegItem item = *m_current;
    const QString countKey = item.Ident + QStringLiteral("_ItemCount");
    const int32_t stored = integerOrZero(ReadString(item.Section, countKey, QStringLiteral("0")));
    // Items beyond the new size are deleted first, from the top down: with 5 stored and a list of
    // 3, Item4 and then Item3 go. The first failed delete or write ends the method and leaves the
    // earlier changes in the file.
    for (int32_t i = stored - 1; i >= int32_t(list.size()); --i)
        if (Result r = DeleteKey(item.Section, item.Ident + QStringLiteral("_Item") + QString::number(i)); !r)
            return r;
    // An empty list leaves no count key, which reads back as 0.
    if (list.isEmpty())
        return DeleteKey(item.Section, countKey);
    if (Result r = WriteString(item.Section, countKey, QString::number(list.size())); !r)
        return r;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (Result r = WriteString(item.Section, item.Ident + QStringLiteral("_Item") + QString::number(i), list[i]); !r)
            return r;
    return Result::success();
}

void TRegFiler::ReadStream(QIODevice &stream)
{
    if (!m_current)
        return;
    const TRegItem item = *m_current;
    // The count is capped as in ReadStrings. Each line is split into two-digit pairs, a final odd
    // digit is skipped, and a missing line adds no bytes. The bytes go out at the device's current
    // position.
    const int32_t lines = integerOrZero(ReadString(item.Section, item.Ident + QStringLiteral("_c"), QStringLiteral("0")));
    for (int32_t i = 0; i < std::min(lines, kMaxListItems); ++i) {
        const QString hex = ReadString(item.Section, item.Ident + QStringLiteral("_d") + QString::number(i), QString());
        QByteArray bytes;
        for (qsizetype j = 0; j + 1 < hex.size(); j += 2) {
            // "$" marks the pair as hexadecimal for parseIntegerText, so "0A" is read as "$0A",
            // the byte 10.
            const auto b = parseIntegerText(QStringLiteral("$") + hex.mid(j, 2));
            bytes += char(b ? *b : 0); // a pair that is not hexadecimal is the byte 0
        }
        stream.write(bytes);
    }
}

Result TRegFiler::WriteStream(QIODevice &stream)
{
    if (!m_current)
        return Result::success();
    const TRegItem item = *m_current;
    // Rewinds so the whole device is stored, whatever its position was.
    stream.seek(0);
    const QByteArray bytes = stream.readAll();
    const QString countKey = item.Ident + QStringLiteral("_c");
    const int32_t stored = integerOrZero(ReadString(item.Section, countKey, QStringLiteral("0")));
    // 32 bytes a line, rounded up: 70 bytes give 3 lines, the last holding 6 bytes as 12 digits.
    // An empty device gives 0 lines and deletes the count key.
    const int32_t lines = int32_t((bytes.size() + 31) / 32);
    for (int32_t i = stored - 1; i >= lines; --i)
        if (Result r = DeleteKey(item.Section, item.Ident + QStringLiteral("_d") + QString::number(i)); !r)
            return r;
    if (lines == 0)
        return DeleteKey(item.Section, countKey);
    if (Result r = WriteString(item.Section, countKey, QString::number(lines)); !r)
        return r;
    for (int32_t i = 0; i < lines; ++i) {
        // toHex gives two digits a byte, upper-cased here, so a full line is 64 characters.
        const QString hex = QString::fromLatin1(bytes.mid(qsizetype(i) * 32, 32).toHex().toUpper());
        if (Result r = WriteString(item.Section, item.Ident + QStringLiteral("_d") + QString::number(i), hex); !r)
            return r;
    }
    return Result::success();
}

} // namespace vireo
