/*
 * Dialog for one tag tool. It builds the options the tool needs, rebuilds a Plan from the
 * context's tracks after each change, shows the plan through PreviewModel with a summary line, and
 * applies it. Option edits call changed, which restarts a 150 ms single-shot timer, so
 * refreshPreview runs once after the user pauses. Non-name tools apply synchronously through
 * applyPlan, pumping events from the progress callback. Name tools run a MoveRun in two
 * worker-thread phases, prepare and then moveFiles, chained on the GUI thread by phaseDone. Every
 * completed run ends in runEnded, which saves settings, reports problems, emits applied and
 * accepts the dialog.
 */
#include "gui/tagtools/TagToolDialog.h"

#include "core/library/LibraryStore.h"
#include "core/tagtools/TagPattern.h"
#include "core/tagtools/TagToolSettings.h"
#include "core/tagtools/TagToolTexts.h"
#include "core/tagtools/TextActions.h"
#include "gui/shell/Prompts.h"
#include "gui/tagtools/PreviewModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vireo::gui {

using namespace tagtools;
using editing::TagField;

namespace {

// Every Tool value has a case; the empty string after the switch is only reached for a value
// outside the enum.
QString caption(Tool tool)
{
    switch (tool) {
    case Tool::TagsFromName: return texts::tagsFromNameCaption();
    case Tool::NameFromTags: return texts::nameFromTagsCaption();
    case Tool::Move: return texts::moveCaption();
    case Tool::Number: return texts::numberCaption();
    case Tool::Case: return texts::caseCaption();
    case Tool::Width: return texts::widthCaption();
    case Tool::Replace: return texts::replaceCaption();
    }
    return {};
}

// The pattern tools share the pattern edit, the field buttons and the example hint in
// buildOptions.
bool isPatternTool(Tool tool) { return tool == Tool::TagsFromName || isNameTool(tool); }

QLabel *hint(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Options are built before the table, and the first preview is computed at the end of the
// constructor, so the dialog opens with a plan already shown.
TagToolDialog::TagToolDialog(Tool tool, Context context, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_tool(tool), m_context(std::move(context)), m_prompts(prompts), m_model(new PreviewModel(this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("TagToolDialog_") + toolName(tool));
    setWindowTitle(caption(tool));
    resize(860, 560);
    auto *layout = new QVBoxLayout(this);
    m_options = new QWidget(this);
    auto *options = new QVBoxLayout(m_options);
    options->setContentsMargins(0, 0, 0, 0);
    buildOptions(options);
    layout->addWidget(m_options);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("PreviewTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideLeft); // the ends of paths and names tell them apart
    // Rows are the font height plus 6 pixels, so the row height follows the font instead of a
    // fixed size.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(PreviewModel::State, 70);
    m_table->setColumnWidth(PreviewModel::File, 170);
    m_table->setColumnWidth(PreviewModel::Before, 220);
    m_table->setColumnWidth(PreviewModel::After, 220);
    layout->addWidget(m_table, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("SummaryLabel"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ApplyProgress"));
    m_progress->hide();
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = new QPushButton(texts::apply(), this);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(texts::cancel(), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &TagToolDialog::apply);
    connect(m_cancel, &QPushButton::clicked, this, &TagToolDialog::reject);

    m_timer->setSingleShot(true);
    // Each change restarts the timer, so typing a pattern rebuilds the plan once, 150 ms after the
    // last keystroke.
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &TagToolDialog::refreshPreview);
    refreshPreview();
}

// finishNow joins any move run still in progress before members are destroyed. The model is a
// child that outlives m_plan, so its borrowed pointer is cleared first.
TagToolDialog::~TagToolDialog()
{
    finishNow();
    m_model->setPlan(nullptr);
}

// Every check box made here is connected to changed, so toggling it schedules a new preview.
QCheckBox *TagToolDialog::addCheck(QLayout *layout, const QString &text, const char *name, bool on)
{
    auto *box = new QCheckBox(text, m_options);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &TagToolDialog::changed);
    return box;
}

// Each button inserts its placeholder, for example "%title%", at the cursor of m_pattern and gives
// the edit the focus back. The method is only called after m_pattern exists.
void TagToolDialog::addFieldButtons(QVBoxLayout *layout, const QList<PatternField> &fields)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (PatternField f : fields) {
        auto *b = new QToolButton(m_options);
        const QString placeholder = QLatin1Char('%') + patternFieldName(f) + QLatin1Char('%');
        b->setText(patternFieldLabel(f));
        b->setToolTip(placeholder);
        b->setObjectName(QStringLiteral("FieldButton_") + patternFieldName(f));
        connect(b, &QToolButton::clicked, this, [this, placeholder] {
            m_pattern->insert(placeholder);
            m_pattern->setFocus();
        });
        row->addWidget(b);
    }
    row->addStretch();
    layout->addLayout(row);
}

// Three branches: pattern tools, numbering, and the text tools (Case, Width, Replace). Each branch
// creates only its own widgets and leaves the others null. makePlan, detail and settingsToSave
// rely on which ones exist.
void TagToolDialog::buildOptions(QVBoxLayout *layout)
{
    const TagToolSettings saved = loadTagToolSettings();
    if (isPatternTool(m_tool)) {
        auto *form = new QFormLayout;
        m_pattern = new QLineEdit(m_options);
        m_pattern->setObjectName(QStringLiteral("PatternEdit"));
        m_pattern->setProperty("scrollsText", true);
        // Each pattern tool starts from its own saved pattern; the last alternative is the move
        // pattern.
        m_pattern->setText(m_tool == Tool::TagsFromName   ? saved.tagsFromNamePattern
                           : m_tool == Tool::NameFromTags ? saved.nameFromTagsPattern
                                                          : saved.movePattern);
        form->addRow(QStringLiteral("パターン:"), m_pattern);
        connect(m_pattern, &QLineEdit::textChanged, this, &TagToolDialog::changed);
        if (m_tool == Tool::Move) {
            auto *rootRow = new QHBoxLayout;
            // The destination root starts at the context's music folder, and only the Move tool
            // has this edit.
            m_root = new QLineEdit(m_context.musicFolder, m_options);
            m_root->setObjectName(QStringLiteral("RootEdit"));
            m_root->setProperty("scrollsText", true);
            auto *browse = new QPushButton(QStringLiteral("参照..."), m_options);
            browse->setObjectName(QStringLiteral("RootBrowse"));
            connect(browse, &QPushButton::clicked, this, [this] {
                QString dir = m_root->text();
                // pickFolder edits dir in place; the edit only changes when the prompt succeeds
                // and returns a non-empty folder.
                if (m_prompts.pickFolder(this, QStringLiteral("フォルダを選択してください。"), dir) && !dir.isEmpty())
                    m_root->setText(dir);
            });
            rootRow->addWidget(m_root, 1);
            rootRow->addWidget(browse);
            form->addRow(QStringLiteral("移動先:"), rootRow);
            connect(m_root, &QLineEdit::textChanged, this, &TagToolDialog::changed);
        }
        layout->addLayout(form);
        QList<PatternField> fields = patternFields();
        // Reading tags from a name offers no file-name or folder field but keeps Skip; the tools
        // that build names drop Skip instead.
        if (m_tool == Tool::TagsFromName)
            fields.removeIf([](PatternField f) { return f == PatternField::FileName || f == PatternField::Folder; });
        else
            fields.removeAll(PatternField::Skip);
        addFieldButtons(layout, fields);
        if (isNameTool(m_tool)) {
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("使えない文字の置き換え:"), m_options));
            m_replacement = new QLineEdit(saved.replacement, m_options);
            m_replacement->setObjectName(QStringLiteral("ReplacementEdit"));
            m_replacement->setMaxLength(2);
            // At most two characters, and the box is sized for two wide characters plus 16 pixels
            // of frame.
            m_replacement->setFixedWidth(m_replacement->fontMetrics().horizontalAdvance(QStringLiteral("ＷＷ")) + 16);
            connect(m_replacement, &QLineEdit::textChanged, this, &TagToolDialog::changed);
            row->addWidget(m_replacement);
            m_playlists = addCheck(row, QStringLiteral("プレイリストの参照先も書き換える"), "RewritePlaylists",
                                   saved.rewritePlaylists);
            row->addStretch();
            layout->addLayout(row);
        }
        layout->addWidget(hint(m_tool == Tool::TagsFromName
                                   ? QStringLiteral("例: %artist% - %title%　/ で区切るとフォルダ名も読みます（%artist%/%album%/%track% %title%）")
                               : m_tool == Tool::Move
                                   ? QStringLiteral("例: %artist%/%album%　ファイル名はそのまま、移動先の下のフォルダへ移します")
                                   : QStringLiteral("例: %track:2% %title%　拡張子はそのまま残ります")));
        // Pattern tools return here, so m_mode and m_fields stay empty for them.
        return;
    }
    if (m_tool == Tool::Number) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("開始番号:"), m_options));
        m_start = new QSpinBox(m_options);
        m_start->setObjectName(QStringLiteral("StartSpin"));
        // The start number runs from 1 to 9999 and the digit width from 0 to 9.
        m_start->setRange(1, 9999);
        row->addWidget(m_start);
        row->addWidget(new QLabel(QStringLiteral("桁数:"), m_options));
        m_width = new QSpinBox(m_options);
        m_width->setObjectName(QStringLiteral("WidthSpin"));
        m_width->setRange(0, 9);
        row->addWidget(m_width);
        for (QSpinBox *s : {m_start, m_width})
            connect(s, &QSpinBox::valueChanged, this, &TagToolDialog::changed);
        m_total = addCheck(row, QStringLiteral("総数を付ける（3/12）"), "TotalCheck", false);
        m_across = addCheck(row, QStringLiteral("アルバムごとでなく選択全体で"), "AcrossCheck", false);
        m_byName = addCheck(row, QStringLiteral("ファイル名順"), "ByNameCheck", false);
        row->addStretch();
        layout->addLayout(row);
        return;
    }
    // The text tools: the action, then the fields it works on.
    auto *row = new QHBoxLayout;
    m_mode = new QButtonGroup(this);
    // The button with id 0 starts checked, so each radio group begins with its first choice.
    const auto radio = [&](const QString &text, int id, const char *name) {
        auto *r = new QRadioButton(text, m_options);
        r->setObjectName(QString::fromLatin1(name));
        m_mode->addButton(r, id);
        row->addWidget(r);
        if (id == 0)
            r->setChecked(true);
    };
    if (m_tool == Tool::Case) {
        radio(QStringLiteral("Title Case"), 0, "TitleCaseRadio");
        radio(QStringLiteral("UPPER"), 1, "UpperRadio");
        radio(QStringLiteral("lower"), 2, "LowerRadio");
        row->addWidget(new QLabel(QStringLiteral("小文字のままの語:"), m_options));
        m_smallWords = new QLineEdit(
            (saved.smallWords.isEmpty() ? defaultSmallWords() : saved.smallWords).join(QStringLiteral(", ")), m_options);
        m_smallWords->setObjectName(QStringLiteral("SmallWordsEdit"));
        m_smallWords->setProperty("scrollsText", true);
        m_smallWords->setCursorPosition(0);
        connect(m_smallWords, &QLineEdit::textChanged, this, &TagToolDialog::changed);
        row->addWidget(m_smallWords, 1);
    } else if (m_tool == Tool::Width) {
        radio(QStringLiteral("全角英数字 → 半角"), 0, "HalfWidthRadio");
        radio(QStringLiteral("半角英数字 → 全角"), 1, "FullWidthRadio");
        radio(QStringLiteral("英数字はそのまま"), 2, "KeepWidthRadio");
        m_kana = addCheck(row, QStringLiteral("半角カナ → 全角"), "KanaCheck", true);
        row->addStretch();
    } else {
        auto *form = new QFormLayout;
        m_find = new QLineEdit(m_options);
        m_find->setObjectName(QStringLiteral("FindEdit"));
        m_with = new QLineEdit(m_options);
        m_with->setObjectName(QStringLiteral("WithEdit"));
        form->addRow(QStringLiteral("検索:"), m_find);
        form->addRow(QStringLiteral("置換後:"), m_with);
        for (QLineEdit *e : {m_find, m_with}) {
            e->setProperty("scrollsText", true);
            connect(e, &QLineEdit::textChanged, this, &TagToolDialog::changed);
        }
        layout->addLayout(form);
        m_regex = addCheck(row, QStringLiteral("正規表現（\\1 で取り出し）"), "RegexCheck", false);
        m_ignoreCase = addCheck(row, QStringLiteral("大文字・小文字を区別しない"), "IgnoreCaseCheck", false);
        m_spaces = addCheck(row, QStringLiteral("前後の空白を削り、続く空白をひとつに"), "SpacesCheck", false);
        row->addStretch();
    }
    // m_mode exists for all three text tools. Replace adds no radio buttons to it, so its checked
    // id stays -1.
    connect(m_mode, &QButtonGroup::idToggled, this, &TagToolDialog::changed);
    layout->addLayout(row);
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("対象:"), m_options));
    for (TagField f : textActionFields()) {
        // Title, artist and album start checked, and the remaining fields start unchecked.
        const bool on = f == TagField::Title || f == TagField::Artist || f == TagField::Album;
        // The object name is set right after, because addCheck only accepts a fixed Latin-1 name.
        m_fields.append({f, addCheck(fields, fieldLabel(f), "", on)});
        m_fields.last().second->setObjectName(QStringLiteral("FieldCheck_") + fieldKey(f));
    }
    fields->addStretch();
    layout->addLayout(fields);
}

// Edits during a run do not schedule a preview, so a running apply keeps the plan it started with.
void TagToolDialog::changed()
{
    if (!m_running)
        m_timer->start();
}

Plan TagToolDialog::makePlan() const
{
    const QList<TID3ListItem *> &tracks = m_context.tracks;
    // Without a store the preference passed to the planners is 2.
    const int pref = m_context.store ? m_context.store->preference() : 2;
    switch (m_tool) {
    case Tool::TagsFromName: return planTagsFromName(tracks, m_pattern->text(), pref);
    case Tool::NameFromTags:
    case Tool::Move: {
        NameOptions o;
        o.pattern = m_pattern->text();
        o.replacement = m_replacement->text();
        // Only Move has a root edit; the other name tool gets an empty root.
        o.root = m_root ? m_root->text() : QString();
        return m_tool == Tool::Move ? planMove(tracks, o, pref) : planNameFromTags(tracks, o, pref);
    }
    case Tool::Number: {
        NumberOptions o;
        o.start = m_start->value();
        o.width = m_width->value();
        o.withTotal = m_total->isChecked();
        // The check box asks for numbering across the whole selection, so per-album numbering is
        // its inverse.
        o.perAlbum = !m_across->isChecked();
        o.byFileName = m_byName->isChecked();
        return planNumbering(tracks, o, pref);
    }
    case Tool::Case:
    case Tool::Width:
    case Tool::Replace: break;
    }
    TextOptions o;
    // Any default fields in TextOptions are cleared, so only the checked boxes count; with none
    // checked, the list is empty.
    o.fields.clear();
    for (const auto &[field, box] : m_fields)
        if (box->isChecked())
            o.fields.append(field);
    const int mode = m_mode->checkedId();
    if (m_tool == Tool::Case) {
        // Radio id 1 maps to upper case and 2 to lower case; anything else, including -1, maps to
        // title case.
        o.actions = {mode == 1 ? TextAction::Upper : mode == 2 ? TextAction::Lower : TextAction::TitleCase};
        // For example, "a, an,,the " gives a, an and the: empty pieces are skipped and each piece
        // is trimmed.
        for (const QString &w : m_smallWords->text().split(u',', Qt::SkipEmptyParts))
            if (!w.trimmed().isEmpty())
                o.smallWords.append(w.trimmed());
    } else if (m_tool == Tool::Width) {
        // The third width choice adds no width action, so with the kana box also off, the action
        // list is empty.
        if (mode == 0)
            o.actions.append(TextAction::HalfWidth);
        else if (mode == 1)
            o.actions.append(TextAction::FullWidth);
        if (m_kana->isChecked())
            o.actions.append(TextAction::KanaFullWidth);
    } else {
        // An empty search text adds no replace action, but trimming spaces can still apply on its
        // own.
        if (!m_find->text().isEmpty())
            o.actions.append(m_regex->isChecked() ? TextAction::ReplaceRegex : TextAction::Replace);
        o.find = m_find->text();
        o.with = m_with->text();
        o.caseSensitive = !m_ignoreCase->isChecked();
        if (m_spaces->isChecked())
            o.actions.append(TextAction::TrimSpaces);
    }
    return planTextAction(m_tool, tracks, o, pref);
}

void TagToolDialog::refreshPreview()
{
    m_timer->stop();
    // The model lets go of m_plan before it is reassigned, so no view reads a plan that is being
    // replaced.
    m_model->setPlan(nullptr);
    m_plan = makePlan();
    m_model->setPlan(&m_plan);
    QString text;
    if (!m_plan.error.isEmpty()) {
        text = m_plan.error;
    } else {
        // The change count includes extra moves; for example, 5 changed files and 2 cover moves
        // report 7.
        text = texts::summary().arg(m_plan.changes + int(m_plan.extraMoves.size())).arg(m_plan.unchanged)
                   .arg(m_plan.skipped).arg(m_plan.conflicts);
        if (m_plan.refused())
            text += QStringLiteral("\n") + texts::resolveConflicts();
    }
    m_summary->setText(text);
    QPalette p = m_summary->palette();
    // A refused plan turns the summary red; otherwise the label follows the dialog's own text
    // colour.
    p.setColor(QPalette::WindowText, m_plan.refused() ? QColor(176, 0, 0) : palette().color(QPalette::WindowText));
    m_summary->setPalette(p);
    // Apply is enabled only when the plan has work, and apply checks the same condition again.
    m_apply->setEnabled(m_plan.hasWork());
}

// Returns the pattern for pattern tools and "find -> with" for Replace. Case, Width and Number
// have neither edit, so they give an empty string.
QString TagToolDialog::detail() const
{
    if (m_pattern)
        return m_pattern->text();
    if (m_find)
        return m_find->text() + QStringLiteral(" -> ") + m_with->text();
    return QString();
}

// The result of the save is discarded, and a failed save does not stop the run.
void TagToolDialog::saveSettings() const
{
    static_cast<void>(saveTagToolSettings(settingsToSave()));
}

TagToolSettings TagToolDialog::settingsToSave() const
{
    // Starts from the stored settings so the values of other tools are kept; only the fields this
    // dialog has widgets for are overwritten.
    TagToolSettings s = loadTagToolSettings();
    if (m_tool == Tool::TagsFromName)
        s.tagsFromNamePattern = m_pattern->text();
    if (m_tool == Tool::NameFromTags)
        s.nameFromTagsPattern = m_pattern->text();
    if (m_tool == Tool::Move)
        s.movePattern = m_pattern->text();
    if (m_replacement)
        s.replacement = m_replacement->text();
    if (m_playlists)
        s.rewritePlaylists = m_playlists->isChecked();
    if (m_smallWords) {
        s.smallWords.clear();
        for (const QString &w : m_smallWords->text().split(u',', Qt::SkipEmptyParts))
            if (!w.trimmed().isEmpty())
                s.smallWords.append(w.trimmed());
        // A list equal to the defaults is stored empty, so loading it later falls back to defaults
        // in buildOptions.
        if (s.smallWords == defaultSmallWords())
            s.smallWords.clear();
    }
    return s;
}

void TagToolDialog::apply()
{
    // A second Apply during a run does nothing.
    if (m_running)
        return;
    refreshPreview(); // the files as they are now
    // If the fresh plan has no work, the method returns before any state changes, and the dialog
    // stays open.
    if (!m_plan.hasWork())
        return;
    m_running = true;
    m_stop = false;
    // Disabling the option area stops plan inputs from changing while the run uses m_plan.
    m_options->setEnabled(false);
    m_apply->setEnabled(false);
    m_progress->show();
    ApplyOptions options = m_context.apply;
    // Playlists are rewritten only if both the context and the check box allow it.
    if (m_playlists)
        options.rewritePlaylists = options.rewritePlaylists && m_playlists->isChecked();
    const QString description = applyDescription(m_plan, detail());
    // Name tools continue asynchronously: m_running stays true until phaseDone calls runEnded.
    if (isNameTool(m_tool)) {
        runMoves(options, description);
        return;
    }
    // What a save would lose is asked once for the whole run.
    LossQuestion loss(m_prompts, this);
    options.consent = loss.consent();
    m_outcome = applyPlan(m_context.store, m_context.journal, m_plan, description, options,
                          [this](int index, int total, const QString &path) {
                              showProgress(index, total, path);
                              QApplication::processEvents();
                              return !m_stop;
                          });
    runEnded();
}

// index is zero-based, so the text shows index + 1; index 2 of 10 reads as 3 of 10, while the bar
// itself shows 2 of 10.
void TagToolDialog::showProgress(int index, int total, const QString &path)
{
    m_progress->setRange(0, total);
    m_progress->setValue(index);
    m_summary->setText(texts::progress().arg(index + 1).arg(total) + QStringLiteral("  ") + path);
}

// The journal's record of the moves, the folders and the tool's settings
// are written on a worker; the records take their new keys here; the moves
// run on a worker again, which tells its progress through the event loop
// (one update waiting at a time) and stops between two files once
// cancelled; the run ends here.
void TagToolDialog::runMoves(const ApplyOptions &options, const QString &description)
{
    m_moves = MoveRun::begin(m_context.store, m_context.journal, m_plan, description, options);
    // Settings are read from the widgets here on the GUI thread, and the worker only gets a copy.
    m_settingsToSave = settingsToSave();
    m_cancelMoves = false;
    // The maximum with 1 keeps the progress range non-empty when there are no moves.
    m_progress->setRange(0, std::max(1, m_moves->total()));
    m_progress->setValue(0);
    m_phase = Phase::Preparing;
    MoveRun *run = m_moves.get();
    const TagToolSettings settings = m_settingsToSave;
    // The worker holds a raw pointer to the run; m_moves keeps the run alive until phaseDone
    // resets it after the worker has been joined.
    onWorker([run, settings] {
        static_cast<void>(saveTagToolSettings(settings));
        run->prepare();
    });
}

void TagToolDialog::onWorker(std::function<void()> work)
{
    // The thread object is deleted by phaseDone, not on its own.
    m_worker = QThread::create(std::move(work));
    m_worker->setObjectName(QStringLiteral("TagToolMoves"));
    // Each worker gets a run number; a finished signal from an older worker, or one arriving after
    // finishNow already cleared m_worker, does nothing.
    const int runNumber = ++m_workerRun;
    connect(
        m_worker, &QThread::finished, this,
        [this, runNumber] {
            if (runNumber == m_workerRun && m_worker)
                phaseDone();
        },
        Qt::QueuedConnection);
    m_worker->start();
}

// Joins and deletes the finished worker, then advances the run. After Preparing, the records are
// rekeyed here, and the Moving phase starts unless there is nothing to move or the user cancelled.
// Any other path finishes the run, records its outcome, and calls runEnded.
void TagToolDialog::phaseDone()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    if (!m_moves)
        return;
    if (m_phase == Phase::Preparing) {
        m_moves->rekey();
        if (m_moves->hasMoves() && !m_cancelMoves) {
            m_phase = Phase::Moving;
            MoveRun *run = m_moves.get();
            onWorker([this, run] {
                run->moveFiles([this](int index, int total, const QString &path) {
                    {
                        // The worker writes the latest progress under the lock, and the GUI thread
                        // reads it under the same lock.
                        QMutexLocker lock(&m_progressLock);
                        m_progressIndex = index;
                        m_progressTotal = total;
                        m_progressPath = path;
                    }
                    // Only one update waits in the event loop at a time; the flag is cleared
                    // before reading, so a file that arrives meanwhile posts a new update. Many
                    // quick files show only the newest.
                    if (!m_progressPosted.exchange(true))
                        QMetaObject::invokeMethod(
                            this,
                            [this] {
                                m_progressPosted = false;
                                QMutexLocker lock(&m_progressLock);
                                // A queued update that arrives after the run has ended is dropped
                                // instead of overwriting the outcome.
                                if (m_running)
                                    showProgress(m_progressIndex, m_progressTotal, m_progressPath);
                            },
                            Qt::QueuedConnection);
                    // Returning false stops the move loop between two files once Cancel or
                    // finishNow has set the flag.
                    return !m_cancelMoves.load();
                });
            });
            return;
        }
    }
    // Cancelled before the first move: nothing moved, and the run says so.
    const bool cancelledEarly = m_phase == Phase::Preparing && m_moves->hasMoves() && m_cancelMoves;
    m_phase = Phase::None;
    m_outcome = m_moves->finish();
    if (cancelledEarly)
        m_outcome.save.cancelled = true;
    m_moves.reset();
    runEnded();
}

void TagToolDialog::finishNow()
{
    if (!m_moves)
        return;
    // With both flags set, phaseDone never starts another phase, so the loop ends after at most
    // two passes: preparing, then finishing.
    m_cancelMoves = true;
    m_stop = true;
    // Each phase ends at once now; the workers never wait for this thread.
    while (m_moves) {
        if (m_worker)
            m_worker->wait();
        phaseDone();
    }
}

void TagToolDialog::runEnded()
{
    m_running = false;
    // Name tools already saved their settings on the worker in runMoves.
    if (!isNameTool(m_tool))
        saveSettings(); // a name tool's were saved beside its moves
    showOutcome();
    emit applied(m_outcome);
    // Every completed run closes the dialog, whether or not it was cancelled partway.
    accept();
}

void TagToolDialog::showOutcome()
{
    // Collects the refusal text, a journal failure, each file failure and each playlist problem.
    // If there is nothing to report, no warning is shown.
    const editing::SaveOutcome &s = m_outcome.save;
    QStringList lines;
    if (!m_outcome.refused.isEmpty())
        lines.append(m_outcome.refused);
    if (!s.journal.ok())
        lines.append(texts::journalFailed().arg(s.journal.message()));
    if (!s.failures.isEmpty()) {
        lines.append(texts::failures());
        for (const editing::FileFailure &f : s.failures)
            lines.append(f.result.message());
    }
    for (const QString &p : m_outcome.playlistProblems)
        lines.append(texts::playlistFailed().arg(p));
    if (lines.isEmpty())
        return;
    m_prompts.warn(this, lines.join(u'\n'), caption(m_tool));
}

void TagToolDialog::reject()
{
    // During a run, Cancel only asks the run to stop and is then disabled; the dialog closes
    // through runEnded once the run reports back.
    if (m_running) {
        m_stop = true; // stops between files; the run reports what it did
        m_cancelMoves = true;
        m_cancel->setEnabled(false);
        return;
    }
    QDialog::reject();
}

} // namespace vireo::gui
