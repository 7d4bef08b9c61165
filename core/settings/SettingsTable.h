#pragma once
// A settings group declared once: a table of rows, each naming the member
// of the group's structure that holds the value, its catalogue entry
// (number, name, section, key, default text), its value form, how the load
// and the save treat it, and whether the options dialog edits it. The
// catalogue, the load, the save, the structure's defaults, the options
// dialog's commit and the command line's option names all walk these rows.
//
// A row's member is an accessor made from a member pointer (field<&S::m>)
// or an element of an array member (element<&S::a, i>); its type must fit
// the row's form (checked at compile time by settingsTableFits).
#include "core/settings/RegManager.h"
#include "core/settings/SettingValues.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <span>
#include <type_traits>
#include <variant>

namespace vireo {

enum class SettingForm {
    Text,
    Integer,
    Boolean,
    Color,     // a colour name or "$" and eight hexadecimal digits
    Font,      // five keys: Key + "_FontName", "_FontSize", "_FontColor", "_FontStyle", "_FontCharset"
    CommaText, // a list of texts on one line
};

// How the settings load and save treat a row.
enum class SettingUse {
    LoadAndSave,
    LoadOnly,    // read at start, never written back
    SaveOnly,    // written at shutdown, never read (the member keeps its own initial value)
    SaveWhenSet, // written only when the list is not empty or the key is in the file already
};

// The row's part in the options dialog "環境設定".
struct SettingOption {
    bool edited = false;        // the dialog edits it: its "OK" takes it back
    const char *name = nullptr; // its stable English name in vireo-cli options, if any
};
inline constexpr SettingOption kNotAnOption{};
constexpr SettingOption option(const char *name)
{
    return {true, name};
}
// Edited by the dialog, without a name on the command line.
inline constexpr SettingOption kUnnamedOption{true, nullptr};

// Where a table's nested group goes (the walk hands it to the caller).
struct NestedGroup {};

template <class G>
struct SettingMember {
    template <class T>
    using Ref = T &(*)(G &);
    std::variant<std::monostate, NestedGroup, Ref<bool>, Ref<int>, Ref<ColorValue>, Ref<FontValue>, Ref<QString>,
                 Ref<QStringList>>
        ref;
};

template <class G>
struct SettingRow {
    int number;       // position in the catalogue, from 1
    QStringView name; // catalogue name, looked up without regard to case
    QStringView section;
    QStringView key;
    QStringView defaultValue; // for a font: fontToText of the design font
    SettingForm form;
    SettingMember<G> member;
    SettingUse use = SettingUse::LoadAndSave;
    SettingOption option = kNotAnOption;
};

namespace settingstable {

template <auto M>
struct MemberOf;
template <class G, class T, T G::*M>
struct MemberOf<M> {
    using Group = G;
    using Type = T;
};

} // namespace settingstable

// The accessor of member M of group G (G may be derived from the class M belongs to).
template <class G, auto M>
constexpr SettingMember<G> field()
{
    using T = typename settingstable::MemberOf<M>::Type;
    return {static_cast<T &(*)(G &)>([](G &g) -> T & { return g.*M; })};
}

// The accessor of element I of the array member M of G.
template <class G, auto M, std::size_t I>
constexpr SettingMember<G> element()
{
    using A = typename settingstable::MemberOf<M>::Type;
    using T = std::remove_reference_t<decltype(std::declval<A &>()[0])>;
    static_assert(I < std::tuple_size_v<A>);
    return {static_cast<T &(*)(G &)>([](G &g) -> T & { return (g.*M)[I]; })};
}

template <class G>
constexpr SettingMember<G> nestedGroup()
{
    return {NestedGroup{}};
}

// The form a member of type T is stored in.
template <class T>
constexpr SettingForm formOfMember()
{
    if constexpr (std::is_same_v<T, bool>)
        return SettingForm::Boolean;
    else if constexpr (std::is_same_v<T, int>)
        return SettingForm::Integer;
    else if constexpr (std::is_same_v<T, ColorValue>)
        return SettingForm::Color;
    else if constexpr (std::is_same_v<T, FontValue>)
        return SettingForm::Font;
    else if constexpr (std::is_same_v<T, QString>)
        return SettingForm::Text;
    else
        return SettingForm::CommaText;
}

// Every bound row's member fits its form, and numbers are positive.
template <class G, std::size_t N>
constexpr bool settingsTableFits(const SettingRow<G> (&rows)[N])
{
    for (const SettingRow<G> &row : rows) {
        if (row.number <= 0 && !std::holds_alternative<NestedGroup>(row.member.ref))
            return false;
        const bool fits = std::visit(
            [&](auto ref) {
                using R = decltype(ref);
                if constexpr (std::is_same_v<R, std::monostate> || std::is_same_v<R, NestedGroup>)
                    return true;
                else
                    return formOfMember<std::remove_reference_t<decltype(ref(std::declval<G &>()))>>() == row.form;
            },
            row.member.ref);
        if (!fits)
            return false;
    }
    return true;
}

// ---- reading and writing one row's member ----------------------------

// The value of a row's default text in its member's type.
QString settingDefaultText(QStringView name, QStringView defaultValue);
bool boolOfDefault(QStringView text);
int integerOfDefault(QStringView text);
ColorValue colorOfDefault(QStringView text);
FontValue fontOfDefault(QStringView text);
QStringList commaTextOfDefault(QStringView text);

// Writes of a load or save: every write is attempted; a failed one is logged
// once with its entry and the first failure is the result.
struct SettingWrites {
    Result first = Result::success();
    void keep(QStringView name, Result r);
};

void readSettingValue(TRegManager &store, QStringView name, bool &v);
void readSettingValue(TRegManager &store, QStringView name, int &v);
void readSettingValue(TRegManager &store, QStringView name, ColorValue &v);
void readSettingValue(TRegManager &store, QStringView name, FontValue &v);
void readSettingValue(TRegManager &store, QStringView name, QString &v);
void readSettingValue(TRegManager &store, QStringView name, QStringList &v);
Result writeSettingValue(TRegManager &store, QStringView name, bool v);
Result writeSettingValue(TRegManager &store, QStringView name, int v);
Result writeSettingValue(TRegManager &store, QStringView name, ColorValue v);
Result writeSettingValue(TRegManager &store, QStringView name, const FontValue &v);
Result writeSettingValue(TRegManager &store, QStringView name, const QString &v);
Result writeSettingValue(TRegManager &store, QStringView name, const QStringList &v);
// Whether the row's key is in the settings file.
bool settingKeyStored(TRegManager &store, QStringView section, QStringView key);

// ---- walking a table ---------------------------------------------------

// Calls f(row, member) for each bound row, and nested(row) for a nested group.
template <class G, class F, class Nested>
void forEachSetting(std::span<const SettingRow<G>> rows, G &group, F &&f, Nested &&nested)
{
    for (const SettingRow<G> &row : rows) {
        std::visit(
            [&](auto ref) {
                using R = decltype(ref);
                if constexpr (std::is_same_v<R, NestedGroup>)
                    nested(row);
                else if constexpr (!std::is_same_v<R, std::monostate>)
                    f(row, ref(group));
            },
            row.member.ref);
    }
}

// Every row the load reads gets its default; save-only rows keep their value.
template <class G>
void resetSettings(std::span<const SettingRow<G>> rows, G &group)
{
    forEachSetting(
        rows, group,
        [](const SettingRow<G> &row, auto &v) {
            if (row.use == SettingUse::SaveOnly)
                return;
            using T = std::remove_reference_t<decltype(v)>;
            const QString text = settingDefaultText(row.name, row.defaultValue);
            if constexpr (std::is_same_v<T, bool>)
                v = boolOfDefault(text);
            else if constexpr (std::is_same_v<T, int>)
                v = integerOfDefault(text);
            else if constexpr (std::is_same_v<T, ColorValue>)
                v = colorOfDefault(text);
            else if constexpr (std::is_same_v<T, FontValue>)
                v = fontOfDefault(text);
            else if constexpr (std::is_same_v<T, QString>)
                v = text;
            else
                v = commaTextOfDefault(text);
        },
        [](const SettingRow<G> &) {});
}

// Reads every row the load reads, in table order; nested(row) at a nested group.
template <class G, class Nested>
void readSettings(TRegManager &store, std::span<const SettingRow<G>> rows, G &group, Nested &&nested)
{
    forEachSetting(
        rows, group,
        [&](const SettingRow<G> &row, auto &v) {
            if (row.use != SettingUse::SaveOnly)
                readSettingValue(store, row.name, v);
        },
        nested);
}

// Writes every row the save writes, in table order; nested(row) at a nested group.
template <class G, class Nested>
void writeSettings(TRegManager &store, std::span<const SettingRow<G>> rows, const G &group, SettingWrites &writes,
                   Nested &&nested)
{
    forEachSetting(
        rows, const_cast<G &>(group),
        [&](const SettingRow<G> &row, const auto &v) {
            if (row.use == SettingUse::LoadOnly)
                return;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, QStringList>) {
                if (row.use == SettingUse::SaveWhenSet && v.isEmpty() && !settingKeyStored(store, row.section, row.key))
                    return;
            }
            writes.keep(row.name, writeSettingValue(store, row.name, v));
        },
        nested);
}

// Copies the rows the options dialog edits from one group to another.
template <class G>
void copyOptionSettings(std::span<const SettingRow<G>> rows, const G &from, G &to)
{
    for (const SettingRow<G> &row : rows) {
        if (!row.option.edited)
            continue;
        std::visit(
            [&](auto ref) {
                using R = decltype(ref);
                if constexpr (!std::is_same_v<R, std::monostate> && !std::is_same_v<R, NestedGroup>)
                    ref(to) = ref(const_cast<G &>(from));
            },
            row.member.ref);
    }
}

} // namespace vireo
