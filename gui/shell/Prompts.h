#pragma once
// How a command asks the user: a message (information, warning, error), a
// question, a folder or a file name. A command takes a Prompts through its
// constructor; the window gives standardPrompts() (message boxes and file
// dialogs) and tests give a fake that answers as told. A box is titled with
// the program's name unless a title is given.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace vireo::gui {

class Prompts {
public:
    virtual ~Prompts() = default;
    // A plain box with OK.
    virtual void inform(QWidget *parent, const QString &text);
    // Information mark and OK.
    virtual void notice(QWidget *parent, const QString &text, const QString &title = QString());
    // Warning mark and OK.
    virtual void warn(QWidget *parent, const QString &text, const QString &title = QString());
    // Error mark and OK.
    virtual void error(QWidget *parent, const QString &text, const QString &title = QString());
    // The same boxes without waiting: the box opens and the call returns at
    // once (work that goes on meanwhile, like a play list moving to its next
    // row, is not held up by the user reading it).
    virtual void warnLater(QWidget *parent, const QString &text, const QString &title = QString());
    virtual void errorLater(QWidget *parent, const QString &text, const QString &title = QString());
    // Information mark, OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget *parent, const QString &text);
    // Warning mark, Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text, const QString &title = QString());
    // Question mark, Yes and No; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &text, const QString &title = QString());
    // Information mark and one button per caption, the first the default;
    // the last answers Escape when there are two or more. Returns the index
    // of the button pressed.
    virtual int choose(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons);
    // A folder picker titled `title`, starting at path (when not empty); on
    // OK replaces path and returns true, on cancel leaves it.
    virtual bool pickFolder(QWidget *parent, const QString &title, QString &path);
    // A file to write, starting in `folder`, with the name filters given; a
    // name typed without an extension gets `defaultSuffix`. Empty on cancel.
    virtual QString chooseSaveFile(QWidget *parent, const QString &folder, const QStringList &filters,
                                   const QString &defaultSuffix);
    // A file to write, proposing `name` in `folder`, for a caller that asks
    // itself before it replaces a file. Empty on cancel.
    virtual QString chooseSaveTarget(QWidget *parent, const QString &folder, const QString &name,
                                     const QStringList &filters, const QString &defaultSuffix);
    // An existing file to read, starting in `folder`, with the name filters
    // given. Empty on cancel.
    virtual QString chooseOpenFile(QWidget *parent, const QString &folder, const QStringList &filters,
                                   const QString &defaultSuffix);
};

// The message boxes and file dialogs, titled with the program's name.
Prompts &standardPrompts();

// The question a run of saves asks at most once when it would lose
// characters (a code page that cannot hold them, an ID3v1 field cut to its
// width): the first file that would asks (Yes and No, warning mark), and the
// answer holds for the rest of the run. A command that already asked (its
// own check before saving) starts with that answer.
class LossQuestion {
public:
    LossQuestion(Prompts &prompts, QWidget *parent);
    // Asks (once) with what would be lost; the answer.
    bool accept(const QStringList &losses);
    // The user's answer before the run started (a warning the command showed).
    void answered(bool yes);
    // For the save path: (path, losses) -> whether to write that file.
    std::function<bool(const QString &, const QStringList &)> consent();
    bool asked() const { return m_state->asked; }

private:
    struct State {
        bool asked = false;
        bool yes = false;
    };
    Prompts &m_prompts;
    QWidget *m_parent;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vireo::gui
