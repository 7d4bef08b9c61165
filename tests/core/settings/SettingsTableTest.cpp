// Walks the settings tables: every entry loads its default from no file,
// saves and reloads a changed value without moving any other entry, and a
// value edited by hand into something unreadable falls back by its form's
// rule while the rest of the file stays byte for byte.
#include "core/settings/CommaText.h"
#include "core/settings/LibrarySettingsTable.h"
#include "core/settings/MainWindowSettings.h"
#include "core/settings/ProfileFile.h"
#include "tests/core/settings/SettingsFixture.h"

#include <QSet>

#include <functional>

using namespace vireo;
using vireo::test::SettingsFixture;

namespace {

// One row of either table, with its member reached through the window's structure.
struct Entry {
    QStringView name, section, key, defaultValue;
    SettingForm form;
    SettingUse use;
    std::function<QString(const MainWindowSettings &)> text; // the member in its text form
    std::function<void(MainWindowSettings &)> change;        // a value no default has
};

QString textOf(bool v)
{
    return boolText(v);
}
QString textOf(int v)
{
    return QString::number(v);
}
QString textOf(ColorValue v)
{
    return colorToText(v);
}
QString textOf(const FontValue &v)
{
    return fontToText(v);
}
QString textOf(const QString &v)
{
    return v;
}
QString textOf(const QStringList &v)
{
    return writeCommaText(v);
}

void changed(bool &v)
{
    v = !v;
}
void changed(int &v)
{
    v = v == 4 ? 3 : 4;
} // 4 is a value every integer entry keeps (NewTagVersion: 3 or 4)
void changed(ColorValue &v)
{
    v = v == 0x00123456 ? 0x00654321 : 0x00123456;
}
void changed(FontValue &v)
{
    v = {QStringLiteral("Noto Sans CJK JP"), v.size + 3, 0x000080, FontValue::Bold, 128};
}
void changed(QString &v)
{
    v += QStringLiteral("/音楽 \"x\"");
}
void changed(QStringList &v)
{
    v << QStringLiteral("Hip Hop") << QStringLiteral("J-Pop, \"new\"");
}

template <class G, class Up>
void addEntries(QList<Entry> &out, std::span<const SettingRow<G>> rows, Up up)
{
    for (const SettingRow<G> &row : rows) {
        std::visit(
            [&](auto ref) {
                using R = decltype(ref);
                if constexpr (!std::is_same_v<R, std::monostate> && !std::is_same_v<R, NestedGroup>) {
                    Entry e{row.name, row.section, row.key, row.defaultValue, row.form, row.use, {}, {}};
                    e.text = [ref, up](const MainWindowSettings &s) {
                        return textOf(ref(up(const_cast<MainWindowSettings &>(s))));
                    };
                    e.change = [ref, up](MainWindowSettings &s) { changed(ref(up(s))); };
                    out.append(e);
                }
            },
            row.member.ref);
    }
}

QList<Entry> allEntries()
{
    QList<Entry> out;
    addEntries(out, windowSettingsTable(), [](MainWindowSettings &s) -> MainWindowSettings & { return s; });
    addEntries(out, librarySettingsTable(), [](MainWindowSettings &s) -> LibrarySettings & { return s; });
    return out;
}

// The default text in the form a read gives it.
QString normalizedDefault(const Entry &e)
{
    const QString text = catalogueDefault(e.name, e.defaultValue);
    switch (e.form) {
    case SettingForm::Boolean: return normalizedBoolDefault(text);
    case SettingForm::Color: return colorToText(*colorFromText(text));
    default: return text;
    }
}

// Every member's text, by entry.
QStringList texts(const MainWindowSettings &s, const QList<Entry> &entries)
{
    QStringList out;
    for (const Entry &e : entries)
        out << e.name.toString() + u'=' + e.text(s);
    return out;
}

} // namespace

TEST_F(SettingsFixture, TheTablesMakeTheWholeCatalogueOnce)
{
    const QList<Entry> entries = allEntries();
    QSet<QString> names, keys;
    for (const Entry &e : entries) {
        EXPECT_FALSE(names.contains(e.name.toString().toLower())) << e.name.toString().toStdString();
        names.insert(e.name.toString().toLower());
        const QString key = e.section.toString() + u'/' + e.key.toString();
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        const CatalogueRow *row = findCatalogueRow(e.name);
        ASSERT_NE(row, nullptr) << e.name.toString().toStdString();
        EXPECT_EQ(row->key, e.key);
    }
    const auto catalogue = settingsCatalogue();
    ASSERT_EQ(catalogue.size(), 70u);
    for (size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(catalogue[i].number, int(i) + 1) << catalogue[i].name.toString().toStdString();
    // Every catalogue entry but the seven no structure holds belongs to a table.
    EXPECT_EQ(entries.size(), 70 - 7);
}

TEST(SettingsTable, EachEntryHoldsAMemberOfItsOwn)
{
    const QList<Entry> entries = allEntries();
    const QStringList defaults = texts(MainWindowSettings(), entries);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        MainWindowSettings s;
        entries[i].change(s);
        const QStringList now = texts(s, entries);
        for (qsizetype j = 0; j < entries.size(); ++j)
            EXPECT_EQ(now[j] != defaults[j], i == j) << now[j].toStdString();
    }
}

TEST_F(SettingsFixture, EveryEntryLoadsItsDefaultFromNoFile)
{
    const QList<Entry> entries = allEntries();
    MainWindowSettings s;
    for (const Entry &e : entries)
        if (e.form != SettingForm::Font) // a font is read over the font it has, key by key
            e.change(s);
    ASSERT_TRUE(loadSettings(*store, s).ok());
    const MainWindowSettings defaults;
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.name.toString().toStdString());
        if (e.use == SettingUse::SaveOnly) {
            EXPECT_NE(e.text(s), e.text(defaults)); // never read: the load leaves it alone
            continue;
        }
        EXPECT_EQ(e.text(s), normalizedDefault(e));
        EXPECT_EQ(e.text(s), e.text(defaults));
        // What vireo-cli settings get shows for the entry.
        EXPECT_EQ(e.text(s), readSettingText(*store, *findCatalogueRow(e.name)));
    }
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsFixture, EveryEntrySavesAndReloadsItsValue)
{
    const QList<Entry> entries = allEntries();
    // The hidden genres are loaded only while ViewGenreFlg is on, so the
    // flag changes in a save of its own.
    auto alone = [](const Entry &e) { return e.name == u"ViewGenreFlg"; };
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "ViewGenreFlg" : "every other entry");
        QFile::remove(ini());
        MainWindowSettings saved;
        MainWindowSettings expected;
        for (const Entry &e : entries) {
            if (alone(e) != second)
                continue;
            e.change(saved);
            // Read at start and never written; written and never read.
            if (e.use != SettingUse::LoadOnly && e.use != SettingUse::SaveOnly)
                e.change(expected);
        }
        ASSERT_TRUE(saveSettings(*store, saved).ok());
        MainWindowSettings loaded;
        ASSERT_TRUE(loadSettings(*store, loaded).ok());
        EXPECT_EQ(texts(loaded, entries), texts(expected, entries));
        const ProfileDocument file = ProfileDocument::parse(iniBytes());
        for (const Entry &e : entries) {
            if (alone(e) != second)
                continue;
            if (e.use == SettingUse::LoadOnly) {
                EXPECT_FALSE(file.keys(e.section).contains(e.key.toString())) << e.name.toString().toStdString();
            } else if (e.use == SettingUse::SaveOnly) {
                EXPECT_EQ(file.value(e.section, e.key), e.text(saved));
            }
        }
    }
}

TEST_F(SettingsFixture, AnUnreadableValueFallsBackAndTheRestOfTheFileStays)
{
    const QList<Entry> entries = allEntries();
    const MainWindowSettings defaults;
    ASSERT_TRUE(saveSettings(*store, defaults).ok());
    const QByteArray original = iniBytes();
    int edited = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (e.use == SettingUse::SaveOnly || e.form == SettingForm::Text || e.form == SettingForm::CommaText)
            continue; // every text is a text
        SCOPED_TRACE(e.name.toString().toStdString());
        ++edited;
        ProfileDocument doc = ProfileDocument::parse(original);
        QString fallback; // what the entry's form makes of the text
        switch (e.form) {
        case SettingForm::Integer:
            doc.setValue(e.section, e.key, u"12abc");
            // Not an integer reads as 0; the tag version is 3 unless it is 4.
            fallback = e.name == u"NewTagVersion" ? QStringLiteral("3") : QStringLiteral("0");
            break;
        case SettingForm::Boolean:
            doc.setValue(e.section, e.key, u"yes please");
            fallback = QStringLiteral("0");
            break;
        case SettingForm::Color:
            doc.setValue(e.section, e.key, u"not a colour");
            fallback = normalizedDefault(e);
            break;
        default: // a font: a size or colour that is not one keeps the design font's
            doc.setValue(e.section, e.key.toString() + QStringLiteral("_FontSize"), u"big");
            doc.setValue(e.section, e.key.toString() + QStringLiteral("_FontColor"), u"$XYZ");
            fallback = normalizedDefault(e);
            break;
        }
        const QByteArray handEdited = doc.render();
        writeIni(handEdited);

        MainWindowSettings loaded;
        ASSERT_TRUE(loadSettings(*store, loaded).ok());
        EXPECT_EQ(e.text(loaded), fallback);
        MainWindowSettings expected;
        QStringList want = texts(expected, entries);
        want[i] = e.name.toString() + u'=' + fallback;
        EXPECT_EQ(texts(loaded, entries), want);
        EXPECT_EQ(iniBytes(), handEdited); // the load writes nothing

        // The save writes the fallback over the edited key and changes nothing else.
        ASSERT_TRUE(saveSettings(*store, loaded).ok());
        QByteArray after = handEdited;
        if (e.use != SettingUse::LoadOnly) {
            ProfileDocument fixed = ProfileDocument::parse(original);
            if (e.form != SettingForm::Font)
                fixed.setValue(e.section, e.key, fallback);
            after = fixed.render();
        }
        EXPECT_EQ(QString::fromUtf8(iniBytes()), QString::fromUtf8(after));
    }
    EXPECT_GT(edited, 40);
}
