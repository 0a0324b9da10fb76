// Qt's own texts in Chinese whatever the locale: its translation is compiled in and loaded
// by the application object, so standard dialogs, the text box's menu and message-box
// buttons show no English.
#include "tests/util/GuiTestMain.h"

#include "app/platform/Memo.h"

#include <QColorDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

// Runs with the system locale at "C", which the first check enforces, so any Chinese found below
// can only come from the translation the application object loads and not from the system's
// language.
class TestChineseTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QLocale::system().name(), QStringLiteral("C")); }

    // Each row gives a context and source text as Qt looks them up, with the Chinese the loaded
    // translation must return. Qt marks a mnemonic with '&' in front of the letter, while the
    // translation puts the letter in brackets after the text.
    void qtTextsAreTranslated_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("undo") << "QWidgetTextControl"
                              << "&Undo"
                              << "撤消(&U)";
        QTest::newRow("paste") << "QWidgetTextControl"
                               << "&Paste"
                               << "粘贴(&P)";
        QTest::newRow("select all") << "QWidgetTextControl"
                                    << "Select All"
                                    << "全选";
        QTest::newRow("OK") << "QPlatformTheme"
                            << "OK"
                            << "确定";
        QTest::newRow("basic colours") << "QColorDialog"
                                       << "&Basic colors"
                                       << "基本颜色(&B)";
        QTest::newRow("pick screen colour") << "QColorDialog"
                                            << "&Pick Screen Color"
                                            << "拾取屏幕颜色(&P)";
    }
    void qtTextsAreTranslated() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, chinese);
        // An untranslated text comes back from translate() unchanged, in English, so the
        // comparison fails for any missing entry.
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source)), chinese);
    }

    void dialogsMenusAndButtonsShowNoEnglish() {
        // A default-constructed colour dialog sets its own title, so this checks a standard
        // dialog's built-in texts as well as single lookups.
        QCOMPARE(QColorDialog().windowTitle(), QStringLiteral("选择颜色"));

        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tovex"), QStringLiteral("文字太长！"),
                        QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

        TMemo memo;
        memo.setPlainText(QStringLiteral("文字"));
        memo.selectAll();
        // createStandardContextMenu gives the menu to the caller, and the unique_ptr deletes it
        // when the test ends.
        const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
        int entries = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            ++entries;
            // A menu action's text carries its shortcut after a tab. Only the part before the tab
            // is checked, since key names such as Ctrl+Z have no Han characters.
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                     qPrintable(text));
        }
        // The count makes sure every entry was seen. An empty or shorter menu would otherwise pass
        // the loop without checking anything.
        QCOMPARE(entries, 7); // undo, redo, cut, copy, paste, delete, select all
    }
};

TOVEX_GUI_TEST_MAIN(TestChineseTexts)
#include "TestChineseTexts.moc"
