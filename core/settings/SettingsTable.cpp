/*
 * Connects the typed members of the settings tables to the filer. Each read or write overload
 * looks the entry up by name and makes the filer call for its type. The default helpers turn a
 * row's default text into the member's type, and SettingWrites gathers the results of many writes.
 */
#include "core/settings/SettingsTable.h"

#include "core/library/EventLog.h"
#include "core/settings/CommaText.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsCatalogue.h"

namespace vireo {

QString settingDefaultText(QStringView name, QStringView defaultValue)
{
    return catalogueDefault(name, defaultValue);
}

bool boolOfDefault(QStringView text)
{
    // The default is normalized as ReadBool normalizes it, so a reset and a read of a missing key
    // give the same value.
    return boolFromStored(normalizedBoolDefault(text));
}
int integerOfDefault(QStringView text)
{
    return integerOrZero(text);
}
ColorValue colorOfDefault(QStringView text)
{
    return colorFromText(text).value_or(colors::Black);
}
FontValue fontOfDefault(QStringView text)
{
    return fontFromText(text).value_or(FontValue{});
}
QStringList commaTextOfDefault(QStringView text)
{
    return readCommaText(text);
}

void SettingWrites::keep(QStringView name, Result r)
{
    if (r.ok())
        return;
    WriteLog(name.toString() + QStringLiteral(": ") + r.message());
    if (first.ok())
        first = std::move(r);
}

void readSettingValue(TRegManager &store, QStringView name, bool &v)
{
    v = store.Filer(name).ReadBool();
}
void readSettingValue(TRegManager &store, QStringView name, int &v)
{
    v = store.Filer(name).ReadInteger();
}
void readSettingValue(TRegManager &store, QStringView name, ColorValue &v)
{
    v = store.Filer(name).readColor();
}
void readSettingValue(TRegManager &store, QStringView name, FontValue &v)
{
    store.Filer(name).ReadFont(v);
}
void readSettingValue(TRegManager &store, QStringView name, QString &v)
{
    v = store.Filer(name).ReadText();
}
void readSettingValue(TRegManager &store, QStringView name, QStringList &v)
{
    // The whole list lives in one key, split here by readCommaText; the matching write joins it
    // back with writeCommaText.
    v = readCommaText(store.Filer(name).ReadText());
}

Result writeSettingValue(TRegManager &store, QStringView name, bool v)
{
    return store.Filer(name).WriteBool(v);
}
Result writeSettingValue(TRegManager &store, QStringView name, int v)
{
    return store.Filer(name).WriteInteger(v);
}
Result writeSettingValue(TRegManager &store, QStringView name, ColorValue v)
{
    return store.Filer(name).writeColor(v);
}
Result writeSettingValue(TRegManager &store, QStringView name, const FontValue &v)
{
    return store.Filer(name).WriteFont(v);
}
Result writeSettingValue(TRegManager &store, QStringView name, const QString &v)
{
    return store.Filer(name).WriteText(v);
}
Result writeSettingValue(TRegManager &store, QStringView name, const QStringList &v)
{
    return store.Filer(name).WriteText(writeCommaText(v));
}

bool settingKeyStored(TRegManager &store, QStringView section, QStringView key)
{
    // A value no one writes: what the read gives when the key is not there.
    static const QString absent = QStringLiteral("\x01");
    // Reads the file directly rather than through the filer, so openAccess is bypassed and the
    // filer's current entry stays as it was.
    return readProfileString(store.IniFileName, section, key, absent) != absent;
}

} // namespace vireo
