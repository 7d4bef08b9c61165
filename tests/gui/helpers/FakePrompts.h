#pragma once
// The prompts of a test: every question is answered as told (from the
// script of answers while it lasts, then `answer`), every message and
// question is recorded, and the folder and file pickers return what the test
// set (empty: cancelled).
#include "gui/shell/Prompts.h"

namespace vireo::gui::test {

class FakePrompts : public Prompts {
public:
    bool answer = true;  // to askOkCancel, askYesNo and confirm
    QList<bool> answers; // taken first, one a question
    int choice = 0;      // the button choose() presses
    QList<int> choices;  // taken first, one a choice
    QString folder;      // what pickFolder picks
    QStringList folders; // taken first, one a pick
    QStringList folderStarts; // where each folder picker started
    QString saveFile;    // what chooseSaveFile chooses
    QString openFile;    // what chooseOpenFile chooses
    QStringList asked, warned, informed, errors;
    QStringList shown;   // every message and question, in order

    void inform(QWidget *, const QString &text) override { record(informed, text); }
    void notice(QWidget *, const QString &text, const QString & = QString()) override { record(informed, text); }
    void warn(QWidget *, const QString &text, const QString & = QString()) override { record(warned, text); }
    void error(QWidget *, const QString &text, const QString & = QString()) override { record(errors, text); }
    void warnLater(QWidget *, const QString &text, const QString & = QString()) override { record(warned, text); }
    void errorLater(QWidget *, const QString &text, const QString & = QString()) override { record(errors, text); }
    bool askOkCancel(QWidget *, const QString &text) override { return ask(text); }
    bool askYesNo(QWidget *, const QString &text, const QString & = QString()) override { return ask(text); }
    bool confirm(QWidget *, const QString &text, const QString & = QString()) override { return ask(text); }
    int choose(QWidget *, const QString &, const QString &text, const QStringList &) override
    {
        record(asked, text);
        return choices.isEmpty() ? choice : choices.takeFirst();
    }
    bool pickFolder(QWidget *, const QString &, QString &path) override
    {
        folderStarts << path;
        const QString picked = folders.isEmpty() ? folder : folders.takeFirst();
        if (picked.isEmpty())
            return false;
        path = picked;
        return true;
    }
    QString chooseSaveFile(QWidget *, const QString &, const QStringList &, const QString &) override
    {
        return saveFile;
    }
    QString chooseSaveTarget(QWidget *, const QString &, const QString &, const QStringList &, const QString &) override
    {
        return saveFile;
    }
    QString chooseOpenFile(QWidget *, const QString &, const QStringList &, const QString &) override
    {
        return openFile;
    }

private:
    bool ask(const QString &text)
    {
        record(asked, text);
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    void record(QStringList &list, const QString &text)
    {
        list << text;
        shown << text;
    }
};

} // namespace vireo::gui::test
