/*
 * Walks a widget tree depth first from a root and collects layout faults as text lines.
 * Checker::visit hands each visible widget to the check for its kind (label, button, line edit,
 * combo box, tab bar or header, and group box apart from these), then checks how its children are
 * placed and descends into children that are not windows. Each check measures the shown text with
 * the widget's own font metrics and passes the needed size and the available room to fits, which
 * adds a line to faults when either dimension is too small. layoutFaults runs one Checker and
 * returns its list; useRecommendedCjkFont changes the application font before a window is
 * measured.
 */
#include "tests/gui/helpers/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace vireo::gui::test {

namespace {

// "foo/bar/Name" from the object names up to the window.
QString pathOf(const QWidget *w)
{
    // Walks up the parents and stops after the first window, so the window's name comes first; an
    // unnamed widget contributes its class name, e.g. a nameless QLabel in "tree" in window "main"
    // gives "main/tree/QLabel".
    QStringList parts;
    for (const QWidget *p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        QString name = p->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(p->metaObject()->className());
        parts.prepend(name);
    }
    return parts.join(u'/');
}

// The text as drawn: "&&" is one "&", a single "&" marks a mnemonic.
QString shownText(QString text, bool mnemonics)
{
    // Without mnemonics the text is drawn as it stands.
    if (!mnemonics)
        return text;
    QString out;
    // Each '&' that has a following character is dropped and that character kept, so "&&" gives
    // "&" and "&Save" gives "Save"; a lone '&' at the end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A multi-line caption needs only the advance of its widest line.
int textWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

int textHeight(const QFontMetrics &fm, const QString &text)
{
    // One font height plus one line spacing per newline, e.g. "a\nb" needs height() +
    // lineSpacing().
    return fm.height() + fm.lineSpacing() * int(text.count(u'\n'));
}

// Gathers one line per fault in faults; every check reports through fits or tooSmall.
struct Checker {
    QStringList faults;

    void tooSmall(const QWidget *w, const QString &text, QSize need, QSize room)
    {
        faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                      .arg(pathOf(w), text)
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height());
    }

    void fits(const QWidget *w, const QString &text, QSize need, QSize room)
    {
        // A fault when either the width or the height exceeds the room; an exact fit passes.
        if (need.width() > room.width() || need.height() > room.height())
            tooSmall(w, text, need, room);
    }

    void label(QLabel *l)
    {
        // Empty labels and labels showing a pixmap have no caption to measure.
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        // AutoText counts as rich when Qt::mightBeRichText guesses so.
        const bool rich = l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        // The room is the contents rectangle less the margin on every side, and less the indent on
        // the left when it is positive.
        QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->indent() > 0)
            room.adjust(l->indent(), 0, 0, 0);
        if (l->wordWrap() || rich) {
            // Wrapped or rich text can only grow downward, so the label's own heightForWidth at
            // its current width is compared with its height; the fault reports the room's width
            // beside that height.
            const int need = l->heightForWidth(l->width());
            if (need > l->height())
                tooSmall(l, l->text(), QSize(room.width(), need), l->size());
            return;
        }
        // Ampersands are treated as mnemonic markers only when the label has a buddy.
        const QString text = shownText(l->text(), l->buddy() != nullptr);
        const QFontMetrics fm(l->font());
        fits(l, text, QSize(textWidth(fm, text), textHeight(fm, text)), room.size());
    }

    void button(QAbstractButton *b)
    {
        // Button text always treats '&' as a mnemonic marker; a button with no shown text is
        // skipped.
        const QString text = shownText(b->text(), true);
        if (text.isEmpty())
            return;
        const QFontMetrics fm(b->font());
        QSize need(textWidth(fm, text), fm.height());
        if (auto *tool = qobject_cast<QToolButton *>(b)) {
            // A tool button showing only a non-null icon has no caption to fit.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            const QSize hint = tool->sizeHint();
            // Other tool buttons are judged against their size hint: narrower than the hint, or
            // lower than the smaller of the hint's height and the font height, is a fault.
            if (tool->width() < hint.width() || tool->height() < std::min(hint.height(), fm.height()))
                tooSmall(b, text, hint, tool->size());
            return;
        }
        // For other buttons the style computes the contents rectangle from an option filled from
        // the button; check boxes and radio buttons ask for their own sub-element.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(b))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b))
            contents = QStyle::SE_RadioButtonContents;
        QRect room = b->style()->subElementRect(contents, &opt, b);
        // A push button with an icon loses the icon's width plus 4 pixels from the left of its
        // room.
        if (contents == QStyle::SE_PushButtonContents && !b->icon().isNull())
            room.adjust(b->iconSize().width() + 4, 0, 0, 0);
        // A push button with a menu also loses the width of the menu indicator on the right.
        if (auto *push = qobject_cast<QPushButton *>(b); push && push->menu())
            room.adjust(0, 0, -b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b), 0);
        fits(b, text, need, room.size());
    }

    void lineEdit(QLineEdit *e)
    {
        // Empty edits and edits carrying the "scrollsText" property are not measured.
        if (e->text().isEmpty() || e->property("scrollsText").toBool())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // The frame width is set only when the edit has a frame, so the style computes the
        // contents rectangle with the same frame the edit has.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const QMargins m = e->textMargins();
        room = room.marginsRemoved(m).adjusted(2, 1, -2, -1); // the line edit's own margins
        const QFontMetrics fm(e->font());
        // Only Normal echo mode is measured, because in the other modes the drawn text is not the
        // edit's text.
        const QString text = e->echoMode() == QLineEdit::Normal ? e->text() : QString();
        if (!text.isEmpty())
            fits(e, text, QSize(fm.horizontalAdvance(text), fm.height()), room.size());
    }

    void combo(QComboBox *c)
    {
        if (c->isEditable())
            return; // its line edit is looked at on its own
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        // The edit field is asked for as non-editable, which matches the early return above.
        opt.editable = false;
        opt.frame = c->hasFrame();
        const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        // Every entry: the user may pick any of them.
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            int w = fm.horizontalAdvance(text);
            // An item with an icon also needs the combo's icon width plus 4 pixels.
            if (!c->itemIcon(i).isNull())
                w += c->iconSize().width() + 4;
            fits(c, text, QSize(w, fm.height()), room.size());
        }
    }

    void groupBox(QGroupBox *g)
    {
        const QString text = shownText(g->title(), true);
        if (text.isEmpty())
            return;
        const QFontMetrics fm(g->font());
        // The title needs its advance plus 12 pixels, plus 20 more when checkable, measured
        // against the whole group box size.
        const int indicator = g->isCheckable() ? 20 : 0;
        fits(g, text, QSize(fm.horizontalAdvance(text) + indicator + 12, fm.height()), g->size());
    }

    void tabBar(QTabBar *t)
    {
        // A tab strip of the user's names (album tabs) may shorten them with "…".
        if (t->elideMode() != Qt::ElideNone)
            return;
        const QFontMetrics fm(t->font());
        QStyleOptionTab opt;
        opt.initFrom(t);
        // Each tab needs its text advance plus half the style's horizontal tab space, plus the
        // icon width and 4 when it has an icon; e.g. 60 px of text with a space of 24 and no icon
        // needs 72 px of the tab's rectangle.
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, t);
        for (int i = 0; i < t->count(); ++i) {
            const QString text = shownText(t->tabText(i), true);
            const QRect r = t->tabRect(i);
            // Hidden tabs and tabs scrolled outside the bar's rectangle are skipped.
            if (text.isEmpty() || !t->isTabVisible(i) || !t->rect().intersects(r))
                continue;
            int need = fm.horizontalAdvance(text) + space / 2;
            if (!t->tabIcon(i).isNull())
                need += t->iconSize().width() + 4;
            fits(t, text, QSize(need, fm.height()), r.size());
        }
    }

    void header(QHeaderView *h)
    {
        // Only horizontal headers that have a model are checked.
        if (!h->model() || h->orientation() != Qt::Horizontal)
            return;
        const QFontMetrics fm(h->font());
        QStyleOptionHeader opt;
        opt.initFrom(h);
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, h);
        for (int logical = 0; logical < h->count(); ++logical) {
            // Sections are walked by logical index; hidden sections, zero-width sections and
            // sections scrolled outside the viewport are skipped.
            if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0)
                continue;
            const int x = h->sectionViewportPosition(logical);
            if (x + h->sectionSize(logical) <= 0 || x >= h->viewport()->width())
                continue;
            const QString text = h->model()->headerData(logical, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            // The text needs a margin on both sides; the section showing the sort indicator also
            // needs the mark's size and one more margin.
            int need = fm.horizontalAdvance(text) + 2 * margin;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == logical)
                need += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, &opt, h) + margin;
            fits(h, text, QSize(need, fm.height()), QSize(h->sectionSize(logical), h->height()));
        }
    }

    static bool internal(const QWidget *w)
    {
        // Qt's own children (object names beginning with "qt_") and separate windows take no part
        // in the placement check.
        return w->objectName().startsWith(u"qt_") || w->isWindow();
    }

    // True when parent is a scroll area's viewport.
    static bool scrolled(const QWidget *parent)
    {
        // The contents of a scroll area's viewport move under it.
        auto *area = parent->parentWidget() ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        return area && area->viewport() == parent;
    }

    // Collects the visible children of nonzero size; each must lie inside the parent's rectangle
    // unless the parent is a scroll area's viewport.
    void placement(QWidget *parent)
    {
        QList<QWidget *> shown;
        for (QObject *o : parent->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || internal(c) || !c->isVisible() || c->width() <= 0 || c->height() <= 0)
                continue;
            shown << c;
            if (!scrolled(parent) && !parent->rect().contains(c->geometry()))
                faults << QStringLiteral("%1: lies outside its parent (%2,%3 %4x%5 in %6x%7)")
                              .arg(pathOf(c))
                              .arg(c->x())
                              .arg(c->y())
                              .arg(c->width())
                              .arg(c->height())
                              .arg(parent->width())
                              .arg(parent->height());
        }
        // Overlaps are not looked for among a viewport's children or a tab bar's children.
        if (scrolled(parent) || qobject_cast<QTabBar *>(parent))
            return;
        // Each pair is compared once (j > i); a pair is skipped when either widget carries
        // "overlay", and only an intersection with positive width and height counts, so widgets
        // that merely touch pass.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                if (shown[i]->property("overlay").toBool() || shown[j]->property("overlay").toBool())
                    continue;
                const QRect both = shown[i]->geometry() & shown[j]->geometry();
                if (both.width() > 0 && both.height() > 0)
                    faults << QStringLiteral("%1 and %2 overlap").arg(pathOf(shown[i]), pathOf(shown[j]));
            }
    }

    void visit(QWidget *w)
    {
        // A hidden widget ends the descent, so nothing beneath it is checked.
        if (!w->isVisible())
            return;
        // The kind checks form one chain where the first match wins; the group box check runs
        // outside that chain.
        if (auto *l = qobject_cast<QLabel *>(w))
            label(l);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            button(b);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            lineEdit(e);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            combo(c);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            tabBar(t);
        else if (auto *h = qobject_cast<QHeaderView *>(w))
            header(h);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            groupBox(g);
        placement(w);
        // Children that are windows are not descended into.
        for (QObject *o : w->children())
            if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
                visit(c);
    }
};

} // namespace

QStringList layoutFaults(QWidget *root)
{
    Checker c;
    c.visit(root);
    return c.faults;
}

bool useRecommendedCjkFont()
{
    // Returns false without changing any font when this family is not installed.
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(family))
        return false;
    // Every face the program or its settings name, and the desktop's default.
    for (const char *name : {"Tahoma", "ＭＳ Ｐゴシック", "MS UI Gothic", "Sans Serif", "DejaVu Sans"})
        QFont::insertSubstitution(QString::fromUtf8(name), family);
    // The family at 9 points becomes the application font.
    QFont f(family);
    f.setPointSize(9);
    QApplication::setFont(f);
    return true;
}

} // namespace vireo::gui::test
