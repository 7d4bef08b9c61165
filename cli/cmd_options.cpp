// vireo-cli options [--json]: what the options dialog "環境設定" shows, one
// field a line (NAME=value; lists joined by " | ") or as one JSON object.
// vireo-cli options set NAME VALUE...: changes one field and commits it as
// the dialog's "OK" does (folders get their separator, the hidden genres
// and the compilation list follow, the keys "OK" writes at once are written).
// List fields (more_music_folders, hidden_genres, compilations) take every
// VALUE given; no VALUE empties them.
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include "core/options/OptionsModel.h"
#include "core/settings/RegManager.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/settings/SettingsTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <functional>
#include <type_traits>
#include <variant>

using namespace vireo;

namespace {

// One field: a value of the state it reads and sets.
struct OptionField {
    QString name;
    std::function<QJsonValue(OptionsState &)> get;
    // Sets the field from the command line's values; an error text when they do not fit.
    std::function<QString(OptionsState &, const QStringList &)> set;
};

template <class T>
QJsonValue jsonOf(const T &v)
{
    if constexpr (std::is_same_v<T, QStringList>)
        return QJsonArray::fromStringList(v);
    else
        return QJsonValue(v);
}

template <class T>
QString setValue(T &v, const QStringList &values)
{
    if constexpr (std::is_same_v<T, QStringList>) {
        v = values;
        return {};
    } else {
        if (values.size() != 1)
            return QStringLiteral("one value expected");
        if constexpr (std::is_same_v<T, QString>) {
            v = values.first();
        } else {
            bool ok = false;
            const int n = values.first().toInt(&ok);
            if (!ok || (std::is_same_v<T, bool> && n != 0 && n != 1))
                return std::is_same_v<T, bool> ? QStringLiteral("0 or 1 expected")
                                               : QStringLiteral("a number expected");
            v = T(n);
        }
        return {};
    }
}

template <class T>
OptionField fieldOf(const char *name, T OptionsState::*member)
{
    return {QLatin1String(name), [member](OptionsState &s) { return jsonOf(s.*member); },
            [member](OptionsState &s, const QStringList &values) { return setValue(s.*member, values); }};
}

// The value types a field can have on the command line.
template <class T>
constexpr bool kCommandLineType =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, QString> || std::is_same_v<T, QStringList>;

// The rows of a settings table that carry an option name.
template <class G>
void addTableFields(QList<OptionField> &out, std::span<const SettingRow<G>> rows)
{
    for (const SettingRow<G> &row : rows) {
        if (!row.option.name)
            continue;
        std::visit(
            [&](auto ref) {
                using R = decltype(ref);
                if constexpr (!std::is_same_v<R, std::monostate> && !std::is_same_v<R, NestedGroup>) {
                    using T = std::remove_reference_t<decltype(ref(std::declval<G &>()))>;
                    if constexpr (kCommandLineType<T>)
                        out.append(
                            {QLatin1String(row.option.name), [ref](OptionsState &s) { return jsonOf(ref(s)); },
                             [ref](OptionsState &s, const QStringList &values) { return setValue(ref(s), values); }});
                }
            },
            row.member.ref);
    }
}

// The dialog's fields a user sets, by stable English names: the settings
// rows marked as options, then what the dialog shows beside them.
QList<OptionField> optionFields()
{
    QList<OptionField> fields;
    addTableFields(fields, librarySettingsTable());
    addTableFields(fields, windowSettingsTable());
    fields.append(fieldOf("compilations", &OptionsState::compilations));
    fields.append(fieldOf("v2_default_char_code", &OptionsState::v2DefaultCharCode));
    fields.append(fieldOf("new_tags_v24", &OptionsState::newTagsV24));
    return fields;
}

QString textOf(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble())
        return QString::number(v.toInt());
    if (v.isArray())
        return v.toVariant().toStringList().join(QStringLiteral(" | "));
    return v.toString();
}

void print(const QByteArray &bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }

int usage()
{
    std::fputs("usage: vireo-cli options [--json] | options set NAME VALUE...\n", stderr);
    return 2;
}

} // namespace

int cmdOptions(const QStringList &args)
{
    const bool json = args == QStringList{QStringLiteral("--json")};
    const bool set = !args.isEmpty() && args.first() == u"set" && args.size() >= 2;
    if (!args.isEmpty() && !json && !set)
        return usage();

    LibrarySession session;
    TID3TagUseful &library = session.store();
    auto store = makeSettingsStore();
    MainWindowSettings settings;
    if (Result r = loadSettings(*store, settings); !r) {
        cliError(r.message());
        return 1;
    }
    library.followSettings(settings);
    OptionsState state = optionsFromSettings(settings, library.CacheLoaded(), library.GenreNames(),
                                             library.Compilations(), store->Filer(u"V2DefaultCharCode").ReadInteger(),
                                             coverart::readCoverSearchSettings(*store));
    const QList<OptionField> fields = optionFields();
    if (!set) {
        QJsonObject o;
        for (const OptionField &f : fields)
            o.insert(f.name, f.get(state));
        if (json) {
            print(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        } else {
            for (const OptionField &f : fields)
                print((f.name + u'=' + textOf(o.value(f.name)) + u'\n').toUtf8());
        }
        return 0;
    }

    const QString name = args[1];
    const OptionField *field = nullptr;
    for (const OptionField &f : fields)
        if (name == f.name)
            field = &f;
    if (!field) {
        cliError(QStringLiteral("options: no field \"%1\"").arg(name));
        return 2;
    }
    if (const QString problem = field->set(state, args.mid(2)); !problem.isEmpty()) {
        cliError(QStringLiteral("options: %1: %2").arg(name, problem));
        return 2;
    }
    const OptionsCommit c = commitOptions(state, name == u"hidden_genres", settings, *store, library);
    QStringList failures = c.failures;
    // The window writes the rest at shutdown; here it is written at once.
    if (Result r = saveSettings(*store, settings); !r)
        failures << r.message();
    for (const QString &f : failures)
        cliError(f);
    return failures.isEmpty() ? 0 : 1;
}

static const CommandRegistration reg{"options", cmdOptions, "options [--json] | options set NAME VALUE..."};
