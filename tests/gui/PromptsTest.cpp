// The standard prompts as the user meets them: the box's title, mark and
// buttons, and what each answer returns.
#include "gui/shell/Prompts.h"
#include "gui/app/VireoApplication.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using vireo::gui::standardPrompts;

namespace {

// Runs `answer` on the message box once it is open.
void whenBoxOpens(std::function<void(QMessageBox &)> answer)
{
    // A zero-delay timer fires only once the event loop runs again. That happens inside the modal
    // loop of the box that the prompt call opens and blocks on, so the answer is given while the
    // call is still waiting.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        // The modal widget that is active at that moment is the box the prompt just opened.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        answer(*box);
    });
}

// Finds a button by its exact caption; returns nullptr when none matches.
QPushButton *buttonCalled(QMessageBox &box, const QString &caption)
{
    for (QAbstractButton *b : box.buttons())
        if (b->text() == caption)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class PromptsTest : public QObject {
    Q_OBJECT

private slots:
    // Prompts given no title show this display name, as the checks below expect.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Vireo")); }

    // choose with an empty title: the box should take the display name, show the Information mark,
    // and make the first button the default.
    void chooseShowsTheButtonsAndReturnsTheOnePressed()
    {
        const QStringList buttons{QStringLiteral("フォルダを選ぶ"), QStringLiteral("あとで")};
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool firstIsDefault = false;
        whenBoxOpens([&](QMessageBox &box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            // Read before the click, since the click closes the box.
            firstIsDefault = box.defaultButton() == buttonCalled(box, buttons[0]);
            QTest::mouseClick(buttonCalled(box, buttons[1]), Qt::LeftButton);
        });
        // choose returns the index of the pressed button: the second caption gives 1.
        QCOMPARE(standardPrompts().choose(nullptr, QString(), QStringLiteral("ようこそ"), buttons), 1);
        QCOMPARE(title, QStringLiteral("Vireo"));
        QCOMPARE(text, QStringLiteral("ようこそ"));
        QCOMPARE(icon, QMessageBox::Information);
        QVERIFY(firstIsDefault);

        // Return presses the default button, the first one, so the result is 0.
        whenBoxOpens([&](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
        QCOMPARE(standardPrompts().choose(nullptr, QString(), QStringLiteral("ようこそ"), buttons), 0);
        // Escape is the last button ("later"), never "choose".
        whenBoxOpens([&](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QCOMPARE(standardPrompts().choose(nullptr, QString(), QStringLiteral("ようこそ"), buttons), 1);
    }

    void questionsKeepTheirMarkAndTakeAGivenTitle()
    {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenBoxOpens([&](QMessageBox &box) {
            title = box.windowTitle();
            icon = box.icon();
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        // askYesNo keeps a title it is given and shows the Warning mark. Yes returns true.
        QVERIFY(standardPrompts().askYesNo(nullptr, QStringLiteral("保存しますか？"), QStringLiteral("m3u作成")));
        QCOMPARE(title, QStringLiteral("m3u作成"));
        QCOMPARE(icon, QMessageBox::Warning);

        whenBoxOpens([&](QMessageBox &box) {
            title = box.windowTitle();
            icon = box.icon();
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        });
        // confirm has no title argument here, so it falls back to the display name. It shows the
        // Question mark, and No returns false.
        QVERIFY(!standardPrompts().confirm(nullptr, QStringLiteral("上書きしますか？")));
        QCOMPARE(title, QStringLiteral("Vireo"));
        QCOMPARE(icon, QMessageBox::Question);

        whenBoxOpens([&](QMessageBox &box) {
            icon = box.icon();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        // notice returns nothing, so only its mark is checked. Return closes it.
        standardPrompts().notice(nullptr, QStringLiteral("取り消しました"));
        QCOMPARE(icon, QMessageBox::Information);
    }

    // Qt's own buttons and dialogs read Japanese once the program loaded Qt's
    // translations (last: the texts stay Japanese for the rest of the run).
    void standardButtonsReadJapanese()
    {
        // Fails with the name of the package that provides Qt's translations when they cannot be
        // loaded.
        QVERIFY2(vireo::gui::loadQtTranslations(qApp), "qt6-translations-l10n is not installed");
        QStringList captions;
        whenBoxOpens([&](QMessageBox &box) {
            for (QAbstractButton *b : box.buttons())
                captions << b->text().remove(u'&');
            QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
        });
        QVERIFY(!standardPrompts().askOkCancel(nullptr, QStringLiteral("削除しますか？")));
        QVERIFY2(captions.contains(QStringLiteral("キャンセル")), qPrintable(captions.join(u',')));

        QDialogButtonBox close(QDialogButtonBox::Close);
        QVERIFY(close.button(QDialogButtonBox::Close)->text().contains(QStringLiteral("閉じる")));
        QFileDialog files(nullptr, QStringLiteral("保存"));
        // Without this a platform dialog could be used. Qt's own dialog is what builds the
        // QDialogButtonBox child that findChildren reads.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QStringList fileButtons;
        for (QAbstractButton *b : files.findChildren<QDialogButtonBox *>().value(0)->buttons())
            fileButtons << b->text().remove(u'&');
        QVERIFY2(fileButtons.contains(QStringLiteral("キャンセル")), qPrintable(fileButtons.join(u',')));
    }
};

QTEST_MAIN(PromptsTest)
#include "PromptsTest.moc"
