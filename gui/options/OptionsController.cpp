/*
 * Opens the options dialog, filled from the main-window settings, the library and the settings
 * store, and commits its state back when the user accepts it. The dialog is made once in the
 * constructor and reused by every open. Its uiApplied signal applies the font and colour samples
 * at once and is passed on as this object's uiApplied.
 */
#include "gui/options/OptionsController.h"

#include "gui/options/OptionsDialog.h"
#include "gui/shell/DialogPlacement.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"

#include "core/coverart/CoverSearchSettings.h"
#include "core/library/LibraryStore.h"
#include "core/settings/RegManager.h"

namespace vireo::gui {

OptionsController::OptionsController(const StoreAccess &library, std::function<TRegManager *()> settingsStore,
                                     MainWindowSettings &settings, Prompts &prompts, QWidget *window)
    : QObject(window), m_library(library), m_settingsStore(std::move(settingsStore)), m_settings(settings),
      m_prompts(prompts), m_window(window), m_dialog(new TVireoOpDlg(prompts, window))
{
    connect(m_dialog, &TVireoOpDlg::uiApplied, this,
            [this](const UiSample &sample, ColorValue row1, ColorValue row2, bool trackList, bool trees) {
                applyUiSamples(m_settings, sample, row1, row2, trackList, trees);
                emit uiApplied(trackList, trees);
            });
}

OptionsController::~OptionsController() = default;

bool OptionsController::open(int page)
{
    TID3TagUseful *library = m_library.store();
    // An empty settingsStore function counts as no store, so open returns false without showing
    // the dialog.
    TRegManager *store = m_settingsStore ? m_settingsStore() : nullptr;
    if (!library || !store)
        return false;
    const OptionsState state = optionsFromSettings(
        m_settings, library->CacheLoaded(), library->GenreNames(), library->Compilations(),
        store->Filer(u"V2DefaultCharCode").ReadInteger(), coverart::readCoverSearchSettings(*store));
    m_dialog->fill(state, UiSample{m_settings.trackListFont, m_settings.trackListColor}, m_settings.rowColor1,
                   m_settings.rowColor2, page);
    placeOverWindow(m_dialog, m_window);
    // Cancel or closing the box changes neither the settings nor the library.
    if (m_dialog->exec() != QDialog::Accepted)
        return false;
    commit(*store, *library);
    return true;
}

void OptionsController::commit(TRegManager &store, TID3TagUseful &library)
{
    const OptionsCommit c = commitOptions(m_dialog->state(), m_dialog->genresChanged(), m_settings, store, library);
    emit optionsApplied(c.outcome);
    // optionsApplied is emitted before the error box, so the outcome is announced even when some
    // parts failed; the failures go into one box, one per line.
    if (!c.failures.isEmpty())
        m_prompts.error(m_window, c.failures.join(u'\n'));
}

} // namespace vireo::gui
