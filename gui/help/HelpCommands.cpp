/*
 * Carries out the help menu's commands. helpPage accepts only a well-formed http or https project
 * address. HelpCommands keeps the manual path found at construction, a forwarding-page path and an
 * opener function, and each command falls back to manualMissing when there is no manual.
 * openSearch shows the manual's sections in a modal ManualSearchDialog, whose sectionChosen signal
 * leads to openSection.
 */
#include "gui/help/HelpCommands.h"

#include "core/coverart/CoverSearchSettings.h"
#include "core/help/Manual.h"
#include "core/platform/DesktopOpen.h"
#include "gui/help/ManualSearchDialog.h"
#include "gui/shell/Prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QStandardPaths>

namespace vireo::gui {

namespace {
const QString kHelpTitle = QStringLiteral("ヘルプ");
const QString kNoManual = QStringLiteral("マニュアルが見つかりません。次の場所を探しました:\n%1\n\n"
                                         "Vireo をインストールし直すと、マニュアルも入ります。");
} // namespace

QString programVersion()
{
    return QStringLiteral(VIREO_VERSION);
}

QUrl helpPage(const QString &configured)
{
    // The text is trimmed and parsed strictly; text without a scheme or host, or with any scheme
    // other than http or https, gives an empty URL.
    const QUrl url(configured.trimmed(), QUrl::StrictMode);
    if (configured.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {};
    return url;
}

QUrl helpPage()
{
    return helpPage(coverart::projectAddress());
}

HelpCommands::HelpCommands(Prompts &prompts, QWidget *window, QObject *parent)
    : QObject(parent), m_prompts(prompts), m_window(window), m_open(&openWithDesktop),
      m_manual(help::manualFile(QCoreApplication::applicationDirPath()))
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder, the forwarding page goes to the temp folder.
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    m_redirect = QDir(runtime).filePath(QStringLiteral("vireo-manual.html"));
}

HelpCommands::~HelpCommands() = default;

ManualSearchDialog *HelpCommands::searchDialog() const
{
    return m_search;
}

void HelpCommands::connectActions(QAction *contents, QAction *search, QAction *about, QDialog *aboutBox)
{
    // Null actions are skipped, and about is connected only when the box to show exists too.
    if (contents) {
        contents->setEnabled(true);
        connect(contents, &QAction::triggered, this, &HelpCommands::openContents);
    }
    if (search) {
        search->setEnabled(true);
        connect(search, &QAction::triggered, this, &HelpCommands::openSearch);
    }
    if (about && aboutBox)
        connect(about, &QAction::triggered, aboutBox, [aboutBox] { aboutBox->exec(); });
}

bool HelpCommands::open(const QUrl &url)
{
    // Opener failures are shown under the help title; the returned flag tells callers whether the
    // address was handed over.
    if (const Result r = m_open(url); !r) {
        m_prompts.error(m_window, r.message(), kHelpTitle);
        return false;
    }
    return true;
}

// No manual: the project's page when there is one, else the user is told where it was looked for.
bool HelpCommands::manualMissing()
{
    if (const QUrl page = helpPage(); !page.isEmpty())
        return open(page);
    // The message lists every folder the manual was looked for in, one per line.
    m_prompts.error(m_window, kNoManual.arg(help::manualFolders(QCoreApplication::applicationDirPath()).join(u'\n')),
                    kHelpTitle);
    return false;
}

bool HelpCommands::openContents()
{
    if (m_manual.isEmpty())
        return manualMissing();
    return open(QUrl::fromLocalFile(m_manual));
}

bool HelpCommands::openSection(const QString &anchor)
{
    if (m_manual.isEmpty())
        return manualMissing();
    // writeSectionRedirect writes a page at m_redirect that leads to this section and gives that
    // page's address when it succeeds.
    const QUrl section = help::sectionUrl(m_manual, anchor);
    const ResultOf<QUrl> forward = help::writeSectionRedirect(m_redirect, section);
    // Without the forwarding page the section's own address is the next best.
    return open(forward ? forward.value() : section);
}

void HelpCommands::openSearch()
{
    if (m_manual.isEmpty()) {
        manualMissing();
        return;
    }
    // The manual is read again for each search; an unreadable manual is reported, and no dialog
    // opens.
    ResultOf<QList<help::ManualSection>> sections = help::readManual(m_manual);
    if (!sections) {
        m_prompts.error(m_window, sections.message(), kHelpTitle);
        return;
    }
    ManualSearchDialog dialog(std::move(sections.value()), m_window);
    // m_search is a QPointer to this stack dialog, so it goes null when the dialog is destroyed at
    // the end of this method; searchDialog sees the dialog only while exec runs.
    m_search = &dialog;
    connect(&dialog, &ManualSearchDialog::sectionChosen, this, &HelpCommands::openSection);
    // exec blocks until the dialog closes, and a chosen section opens through the connection above
    // before exec returns.
    dialog.exec();
}

} // namespace vireo::gui
