/*
 * Implements Prompts with QMessageBox and QFileDialog. Most methods run a modal box and return
 * once it is closed. The two Later variants open a heap box that deletes itself, and return at
 * once. All file choices go through one shared dialog helper that differs only in mode, proposed
 * name and overwrite check. standardPrompts hands out one function-local instance. LossQuestion
 * keeps its single answer in a shared State, so copies of it, and the callback it gives out, see
 * one answer.
 */
#include "gui/shell/Prompts.h"

#include "core/editing/EditingTexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vireo::gui {

namespace {
// An empty title falls back to the application's display name. Any non-empty title is used as
// given.
QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
// Open mode accepts only an existing file, while save mode takes any name. A name typed without an
// extension gets defaultSuffix. When confirmReplace is false, Qt does not ask before replacing an
// existing file. A cancelled dialog, or one with no selection, yields an empty string; otherwise
// the first selected file is returned.
QString runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &folder, const QStringList &filters,
                      const QString &defaultSuffix, const QString &name = QString(), bool confirmReplace = true)
{
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(filters);
    if (!name.isEmpty())
        dialog.selectFile(name);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmReplace);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
// open() returns at once instead of waiting like exec(). The box lives on the heap, and nothing
// keeps its pointer, so WA_DeleteOnClose is what frees it when the user closes it.
void openLater(QMessageBox::Icon icon, QWidget *parent, const QString &text, const QString &title)
{
    auto *box = new QMessageBox(icon, titleOr(title), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
} // namespace

// Unlike the other boxes, this one takes no title and always uses the display name.
void Prompts::inform(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void Prompts::notice(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox::information(parent, titleOr(title), text);
}

void Prompts::warn(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox::warning(parent, titleOr(title), text);
}

void Prompts::error(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox::critical(parent, titleOr(title), text);
}

void Prompts::warnLater(QWidget *parent, const QString &text, const QString &title)
{
    openLater(QMessageBox::Warning, parent, text, title);
}

void Prompts::errorLater(QWidget *parent, const QString &text, const QString &title)
{
    openLater(QMessageBox::Critical, parent, text, title);
}

bool Prompts::askOkCancel(QWidget *parent, const QString &text)
{
    return QMessageBox::information(parent, QApplication::applicationDisplayName(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

bool Prompts::askYesNo(QWidget *parent, const QString &text, const QString &title)
{
    return QMessageBox::warning(parent, titleOr(title), text,
                                QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool Prompts::confirm(QWidget *parent, const QString &text, const QString &title)
{
    return QMessageBox::question(parent, titleOr(title), text) == QMessageBox::Yes;
}

// The first caption gets AcceptRole and becomes the default button; every later one gets
// RejectRole. The result is the pressed button's position in `added`. For example, with {"Save",
// "Discard", "Cancel"}, pressing Escape answers 2, the last button.
int Prompts::choose(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Information, titleOr(title), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> added;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!added.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.constFirst()));
    if (added.size() > 1)
        box.setEscapeButton(added.constLast());
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

bool Prompts::pickFolder(QWidget *parent, const QString &title, QString &path)
{
    // getExistingDirectory returns an empty string on cancel, which is what leaves path untouched.
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, path);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

QString Prompts::chooseSaveFile(QWidget *parent, const QString &folder, const QStringList &filters,
                                const QString &defaultSuffix)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, folder, filters, defaultSuffix);
}

QString Prompts::chooseSaveTarget(QWidget *parent, const QString &folder, const QString &name,
                                  const QStringList &filters, const QString &defaultSuffix)
{
    // Passes the proposed name and turns off Qt's overwrite question, because the caller asks
    // about replacing on its own.
    return runFileDialog(parent, QFileDialog::AcceptSave, folder, filters, defaultSuffix, name, false);
}

QString Prompts::chooseOpenFile(QWidget *parent, const QString &folder, const QStringList &filters,
                                const QString &defaultSuffix)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, folder, filters, defaultSuffix);
}

Prompts &standardPrompts()
{
    // A function-local static is built on first call, and C++ makes that construction thread-safe.
    // Every caller gets the same object.
    static Prompts prompts;
    return prompts;
}

LossQuestion::LossQuestion(Prompts &prompts, QWidget *parent) : m_prompts(prompts), m_parent(parent) {}

bool LossQuestion::accept(const QStringList &losses)
{
    // Only the first call asks. Every later call returns the stored answer, whatever losses it is
    // given. The list is cut to ten entries; for example, 14 losses show ten lines and then "…
    // (+4)".
    if (!m_state->asked) {
        // Ten lines name enough of it; the rest is counted.
        QStringList shown = losses.mid(0, 10);
        if (losses.size() > shown.size())
            shown.append(QStringLiteral("… (+%1)").arg(losses.size() - shown.size()));
        // The shown lines are joined with newlines and substituted into the editing text's
        // placeholder.
        m_state->yes = m_prompts.askYesNo(m_parent, editing::texts::losesCharacters().arg(shown.join(u'\n')));
        m_state->asked = true;
    }
    return m_state->yes;
}

// Marks the question as asked, so accept never opens a box and returns this answer.
void LossQuestion::answered(bool yes)
{
    m_state->asked = true;
    m_state->yes = yes;
}

std::function<bool(const QString &, const QStringList &)> LossQuestion::consent()
{
    // The callback captures this, so the LossQuestion must outlive every call to it. Each loss is
    // prefixed with its file, as in "a.mp3: <loss>", before accept sees it.
    return [this](const QString &path, const QStringList &losses) {
        QStringList named;
        for (const QString &l : losses)
            named.append(path + QStringLiteral(": ") + l);
        return accept(named);
    };
}

} // namespace vireo::gui
