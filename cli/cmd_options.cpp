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

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <functional>
#include <variant>

using namespace vireo;

namespace {

using Field = std::variant<bool OptionsState::*, int OptionsState::*, QString OptionsState::*, QStringList OptionsState::*>;

struct OptionField {
    const char *name;
    Field member;
};

// The dialog's fields a user sets, by stable English names.
const OptionField kFields[] = {
    {"cache_only", &OptionsState::cacheOnly},
    {"prefer_v2", &OptionsState::preferV2},
    {"hide_missing_tracks", &OptionsState::hideMissingTracks},
    {"all_album_tabs", &OptionsState::allAlbumTabs},
    {"keep_hidden_genres", &OptionsState::keepHiddenGenres},
    {"music_folder", &OptionsState::musicFolder},
    {"more_music_folders", &OptionsState::moreMusicFolders},
    {"playlist_folder", &OptionsState::playlistFolder},
    {"external_tag_editor_on", &OptionsState::externalTagEditorOn},
    {"external_tag_editor", &OptionsState::externalTagEditor},
    {"play_default", &OptionsState::playDefault},
    {"play_default_option", &OptionsState::playDefaultOption},
    {"player_path", &OptionsState::playerPath},
    {"player_option", &OptionsState::playerOption},
    {"hidden_genres", &OptionsState::hiddenGenres},
    {"compilations", &OptionsState::compilations},
    {"v2_default_char_code", &OptionsState::v2DefaultCharCode},
    {"genre_code_in_text", &OptionsState::genreCodeInText},
    {"new_tags_v24", &OptionsState::newTagsV24},
    {"proxy_use", &OptionsState::proxyUse},
    {"proxy_address", &OptionsState::proxyAddress},
    {"proxy_port", &OptionsState::proxyPort},
};

QJsonValue jsonOf(const OptionsState &s, const Field &f)
{
    return std::visit(
        [&](auto member) -> QJsonValue {
            const auto &v = s.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QStringList>)
                return QJsonArray::fromStringList(v);
            else
                return QJsonValue(v);
        },
        f);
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

// Sets a field from the command line's values; an error text when they do not fit.
QString setField(OptionsState &s, const Field &f, const QStringList &values)
{
    return std::visit(
        [&](auto member) -> QString {
            auto &v = s.*member;
            using T = std::decay_t<decltype(v)>;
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
        },
        f);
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
    OptionsState state = optionsFromSettings(settings, library.CacheLoaded(), library.GenreNames(),
                                             library.Compilations(), store->Filer(u"V2DefaultCharCode").ReadInteger(),
                                             coverart::readCoverSearchSettings(*store));
    if (!set) {
        QJsonObject o;
        for (const OptionField &f : kFields)
            o.insert(QLatin1String(f.name), jsonOf(state, f.member));
        if (json) {
            print(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        } else {
            for (const OptionField &f : kFields)
                print((QLatin1String(f.name) + u'=' + textOf(o.value(QLatin1String(f.name))) + u'\n').toUtf8());
        }
        return 0;
    }

    const QString name = args[1];
    const OptionField *field = nullptr;
    for (const OptionField &f : kFields)
        if (name == QLatin1String(f.name))
            field = &f;
    if (!field) {
        cliError(QStringLiteral("options: no field \"%1\"").arg(name));
        return 2;
    }
    if (const QString problem = setField(state, field->member, args.mid(2)); !problem.isEmpty()) {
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

static const CommandRegistration reg{"options", cmdOptions, "options [--json] | options set NAME VALUE...",
                                     CommandScope::WholeLibrary};
