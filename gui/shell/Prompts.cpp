#include "gui/shell/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vireo::gui {

void Prompts::inform(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void Prompts::notice(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void Prompts::warn(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
}

void Prompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool Prompts::askOkCancel(QWidget *parent, const QString &text)
{
    return QMessageBox::information(parent, QApplication::applicationDisplayName(), text,
                                    QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

bool Prompts::askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::warning(parent, QApplication::applicationDisplayName(), text,
                                QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool Prompts::pickFolder(QWidget *parent, const QString &title, QString &path)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, path);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

QString Prompts::chooseSaveFile(QWidget *parent, const QString &folder, const QStringList &filters,
                                const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Prompts &standardPrompts()
{
    static Prompts prompts;
    return prompts;
}

} // namespace vireo::gui
