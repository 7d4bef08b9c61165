#pragma once
// The prompts of a test: every question is answered as told, every message
// and question is recorded, and the folder and file pickers return what the
// test set (empty: cancelled).
#include "gui/shell/Prompts.h"

namespace vireo::gui::test {

class FakePrompts : public Prompts {
public:
    bool answer = true;  // to askOkCancel and askYesNo
    QString folder;      // what pickFolder picks
    QString saveFile;    // what chooseSaveFile chooses
    QStringList asked, warned, informed, errors;
    QStringList shown;   // every message and question, in order

    void inform(QWidget *, const QString &text) override { record(informed, text); }
    void notice(QWidget *, const QString &text) override { record(informed, text); }
    void warn(QWidget *, const QString &text) override { record(warned, text); }
    void error(QWidget *, const QString &text) override { record(errors, text); }
    bool askOkCancel(QWidget *, const QString &text) override
    {
        record(asked, text);
        return answer;
    }
    bool askYesNo(QWidget *, const QString &text) override
    {
        record(asked, text);
        return answer;
    }
    bool pickFolder(QWidget *, const QString &, QString &path) override
    {
        if (folder.isEmpty())
            return false;
        path = folder;
        return true;
    }
    QString chooseSaveFile(QWidget *, const QString &, const QStringList &, const QString &) override
    {
        return saveFile;
    }

private:
    void record(QStringList &list, const QString &text)
    {
        list << text;
        shown << text;
    }
};

} // namespace vireo::gui::test
