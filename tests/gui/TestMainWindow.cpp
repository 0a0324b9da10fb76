// The main window as built: the geometry of every control, focus order, hints, the
// text box's layout rules and the length label.
#include "tests/util/GuiTestMain.h"

#include "app/Unit1.h"
#include "app/platform/LinkImage.h"
#include "app/platform/Memo.h"
#include "app/platform/SkinFrame.h"
#include "app/platform/StatusPanes.h"
#include "communal/AnsiText.h"
#include "communal/render/MemoMetrics.h"
#include "tests/util/LargeTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <memory>

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Holds the window under test; init builds a fresh one before each test function and cleanup
    // destroys it, so no test sees text, focus or undo history left by another.
    std::unique_ptr<TForm1> m_form;

    // Types text as a keyboard would, Chinese included (QTest::keyClicks takes Latin-1).
    static void type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            // Key code 0 with the character as event text lets any character, hanzi included,
            // reach the widget as typed input; a release follows each press as a real keystroke
            // would.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Every display line's baseline lies one pitch below the one before, whatever the line
    // holds, as the layout placed it.
    void checkEvenlySpaced(int lineHeight) {
        QTextDocument* doc = m_form->Memo1->document();
        int lines = 0;
        qreal previous = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            // The block's top is in document coordinates, while each line's y is relative to its
            // block, so the two are added to place every baseline on one vertical scale.
            const qreal top = doc->documentLayout()->blockBoundingRect(block).top();
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
                const qreal baseline = top + layout->lineAt(i).y() + layout->lineAt(i).ascent();
                // The first line has no predecessor and is skipped; every later baseline must
                // differ from the previous one by exactly the expected pitch, compared as a number
                // without tolerance.
                QVERIFY2(lines == 0 || baseline - previous == lineHeight,
                         qPrintable(QStringLiteral("line %1 is %2 below the one before")
                                        .arg(lines)
                                        .arg(baseline - previous)));
                previous = baseline;
            }
        }
        // At least two display lines are needed, since with fewer the spacing check above compares
        // nothing.
        QVERIFY(lines >= 2);
    }

    QString label() const { return m_form->lbl1->text(); }
    static QString labelFor(const QString& text) {
        // Builds the expected label text from the same byte count the window uses. The numbers in
        // the tests below show a hanzi counting two, a line break two and a Latin letter one.
        return QStringLiteral("当前长度:%1").arg(AnsiByteLength(text));
    }

private slots:
    void init() {
        // Each test gets a window that is already shown; a null result fails the test at once.
        m_form = MakeShownOfflineWindow();
        QVERIFY(m_form);
    }
    void cleanup() { m_form.reset(); }

    void windowFrame() {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("青禾长微博单机版V1.10"));
        QCOMPARE(m_form->clientArea()->size(), QSize(558, 588));
        QCOMPARE(m_form->size(), TSkinFrame::OuterSize(QSize(558, 588)));
        // Equal minimum and maximum sizes fix the window at one size.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // not resizable
        QVERIFY(m_form->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
        const QFontInfo font(m_form->font());
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        QCOMPARE(font.pixelSize(), 11);
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        const QString client = QStringLiteral("clientArea");
        QTest::newRow("lbl2") << "lbl2" << client << QRect(0, 0, 558, 52);
        QTest::newRow("TopPnl") << "TopPnl" << client << QRect(0, 52, 558, 49);
        // The two images sit side by side inside TopPnl with a one-pixel inset: img1 spans 1 to
        // 257, img2 starts at 257 and ends at 557, one pixel short of the panel's 558.
        QTest::newRow("img1") << "img1"
                              << "TopPnl" << QRect(1, 1, 256, 47);
        QTest::newRow("img2") << "img2"
                              << "TopPnl" << QRect(257, 1, 300, 47);
        // The client column stacks top to bottom without gaps: lbl2 ends at 52, TopPnl at 101,
        // Memo1 at 446, and lbl1 takes 446 to 473.
        QTest::newRow("Memo1") << "Memo1" << client << QRect(0, 101, 558, 345);
        QTest::newRow("lbl1") << "lbl1" << client << QRect(0, 446, 558, 27);
        QTest::newRow("BitBtn1") << "BitBtn1" << client << QRect(38, 504, 75, 25);
        QTest::newRow("btn1") << "btn1" << client << QRect(173, 504, 75, 25);
        QTest::newRow("grp1") << "grp1" << client << QRect(312, 480, 249, 73);
        QTest::newRow("BitBtn2") << "BitBtn2"
                                 << "grp1" << QRect(32, 32, 75, 25);
        QTest::newRow("BitBtn3") << "BitBtn3"
                                 << "grp1" << QRect(135, 32, 75, 25);
        QTest::newRow("RzStatusBar1") << "RzStatusBar1" << client << QRect(0, 569, 558, 19);
        const QString bar = QStringLiteral("RzStatusBar1");
        QTest::newRow("RzStatusPane2") << "RzStatusPane2" << bar << QRect(0, 0, 169, 19);
        // The version pane spans 115 to 215 and so overlaps RzStatusPane2, which spans 0 to 169;
        // the last pane ends exactly at the bar's width, 365 plus 193 being 558.
        QTest::newRow("RzVersionInfoStatus1")
            << "RzVersionInfoStatus1" << bar << QRect(115, 0, 100, 19);
        QTest::newRow("RzClockStatus1") << "RzClockStatus1" << bar << QRect(215, 0, 150, 19);
        QTest::newRow("RzStatusPane1") << "RzStatusPane1" << bar << QRect(365, 0, 193, 19);
    }
    void controlGeometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        auto* widget = m_form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // Checks the direct parent by object name, so a control that has been moved into another
        // container fails here even when its rectangle still matches.
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
    }

    void controlTexts() {
        QCOMPARE(m_form->BitBtn1->text(), QStringLiteral("开始转换"));
        QCOMPARE(m_form->btn1->text(), QStringLiteral("打开目录"));
        QCOMPARE(m_form->BitBtn2->text(), QStringLiteral("字体"));
        QCOMPARE(m_form->BitBtn3->text(), QStringLiteral("背景颜色"));
        QCOMPARE(m_form->grp1->title(), QStringLiteral("设置"));
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:0"));
        QVERIFY(m_form->lbl2->text().startsWith(QStringLiteral("使用说明：将文字内容复制")));
        QVERIFY(m_form->lbl2->wordWrap());
        QVERIFY(m_form->RzStatusPane1->text().startsWith(QStringLiteral("官方Email:")));
        QVERIFY(m_form->RzStatusPane1->text().size() > QStringLiteral("官方Email:").size());
        QVERIFY(!m_form->RzStatusPane2->text().isEmpty());
        QVERIFY(m_form->RzVersionInfoStatus1->text().isEmpty());
        // The web pane, created last, lies above the blank version pane it overlaps.
        const QObjectList panes = m_form->RzStatusBar1->children();
        // A widget's children list follows stacking order, later siblings painting over earlier
        // ones, so a higher index means the pane is drawn on top.
        QVERIFY(panes.indexOf(m_form->RzStatusPane2) > panes.indexOf(m_form->RzVersionInfoStatus1));
        QCOMPARE(m_form->img1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(m_form->img2->cursor().shape(), Qt::PointingHandCursor);
    }

    void focusAndTabOrder() {
        // Focus can arrive after the window is shown, so the comparison is retried until it holds
        // or times out.
        QTRY_COMPARE(QApplication::focusWidget(), m_form->Memo1);
        // The list ends with Memo1, so five Tab presses must complete a full cycle back to the
        // text box.
        const QList<QWidget*> expected = {m_form->BitBtn2, m_form->BitBtn3, m_form->BitBtn1,
                                          m_form->btn1, m_form->Memo1};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Tab moves the focus on; it never lands in the text.
        QVERIFY(m_form->Memo1->toPlainText().isEmpty());
    }

    void onlyMemoHasHint() {
        QCOMPARE(m_form->Memo1->toolTip(), QStringLiteral("双击空白处清空内容！"));
        for (QWidget* w : m_form->clientArea()->findChildren<QWidget*>()) {
            // The text box's own inner widgets, such as its viewport and scroll bars, are
            // excluded, as they are not separate controls with hints of their own.
            if (w != m_form->Memo1 && !m_form->Memo1->isAncestorOf(w))
                QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void memoTextAreaWidth() {
        TMemo* memo = m_form->Memo1;
        QCOMPARE(memo->frameWidth(), MemoBorderWidth);
        QCOMPARE(memo->verticalScrollBar()->width(), MemoScrollBarWidth);
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QCOMPARE(memo->viewport()->width(), MemoTextAreaWidth());
        // The viewport width is checked both against the shared metric function and as the literal
        // 537, so a change to either side is caught.
        QCOMPARE(memo->viewport()->width(), 537);
        QVERIFY(memo->tabChangesFocus());
        QVERIFY(!memo->acceptRichText());
        QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
        const QFontInfo font(memo->font());
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        QCOMPARE(font.pixelSize(), 14);
        // The pitch the box reports must agree with the metrics function for its current font, the
        // same value the spacing checks compare against.
        QCOMPARE(memo->lineHeight(), MemoLineHeight(memo->font()));
        QCOMPARE(memo->fontColor(), memo->palette().color(QPalette::Text));
    }

    void linesEvenlySpaced() {
        TMemo* memo = m_form->Memo1;
        // Latin and hanzi lines are mixed, so differing glyph heights cannot hide behind a uniform
        // line.
        memo->setPlainText(QStringLiteral("abc\n中文\nxyz\n中文，中文\n"));
        checkEvenlySpaced(memo->lineHeight());

        // Typed and pasted blocks keep the spacing.
        memo->clear();
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QTest::keyClick(memo, Qt::Key_Return);
        type(memo, QStringLiteral("中文"));
        QTest::keyClick(memo, Qt::Key_Return);
        QApplication::clipboard()->setText(QStringLiteral("粘贴\nabc\n中文"));
        memo->paste();
        // The typed abc and 中文 fill two blocks and Return opens a third, empty one; the pasted
        // text fills that third block and adds two more, five in all.
        QCOMPARE(memo->document()->blockCount(), 5);
        checkEvenlySpaced(memo->lineHeight());

        // A new font gives a new spacing to every line.
        QFont bigger(QStringLiteral("Tahoma"));
        bigger.setPixelSize(24);
        // Changing the font is not an undo step, so the undo below takes back the paste rather
        // than the font.
        memo->setFont(bigger);
        QVERIFY(memo->lineHeight() >= 24);
        checkEvenlySpaced(memo->lineHeight());
        // Undoing across the font change brings back text, never the old spacing.
        memo->undo();
        // Undoing the paste leaves abc, 中文 and the empty third block, three blocks, and they must
        // be laid out at the new font's pitch.
        QCOMPARE(memo->document()->blockCount(), 3);
        checkEvenlySpaced(memo->lineHeight());
        memo->redo();
        checkEvenlySpaced(memo->lineHeight());
    }

    // Ctrl+V, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z through the keyboard with the largest texts:
    // one change each, the label always right, every line at the one pitch.
    void pasteUndoRedoAtFullSize_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("33,333 one-letter lines") << LargeTexts::OneLetterLines();
        QTest::newRow("paragraphs of 80 to 400 hanzi") << LargeTexts::Paragraphs();
        QTest::newRow("one paragraph of 50,000 hanzi") << LargeTexts::OneParagraph();
    }
    void pasteUndoRedoAtFullSize() {
        QFETCH(QString, text);
        TMemo* memo = m_form->Memo1;
        // The pitch is read once before any change, so every later check measures against the
        // starting font.
        const int pitch = memo->lineHeight();
        QSignalSpy changes(memo, &QTextEdit::textChanged); // each one runs Memo1Change
        QApplication::clipboard()->setText(text);
        memo->setFocus();

        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // Each paste, undo or redo of even the largest text must emit exactly one change
        // notification, so the count rises by one per step.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(label(), labelFor(text));
        checkEvenlySpaced(pitch);

        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(changes.count(), 2);
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(label(), QStringLiteral("当前长度:0"));

        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(label(), labelFor(text));
        checkEvenlySpaced(pitch);

        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // The undo and the Shift redo count as two changes, bringing the total from three to five.
        QCOMPARE(changes.count(), 5);
        QCOMPARE(memo->toPlainText(), text);

        // A keystroke is one change and one undo step of its own.
        QTest::keyClick(memo, Qt::Key_B);
        // The B key adds one change, and undo removes just that letter, leaving the pasted text
        // intact.
        QCOMPARE(changes.count(), 6);
        QCOMPARE(label(), labelFor(text + QLatin1Char('b')));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(label(), labelFor(text));
    }

    void firstAndLastLinesShowWithTheirMargins() {
        TMemo* memo = m_form->Memo1;
        // A hundred lines are more than the 345-pixel-high box can show at once, so the box must
        // scroll.
        memo->setPlainText(QStringLiteral("一行 line\n").repeated(100));
        memo->setFocus();
        QScrollBar* bar = memo->verticalScrollBar();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End must scroll fully to the bar's maximum and Ctrl+Home fully back to zero, so
        // that the first and last lines show together with their margins.
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        // Scrolling by hand stays where it is put, also a few pixels from the top.
        bar->setValue(3);
        // The value set by hand must stay where it was put, not snap to a line boundary.
        QCOMPARE(bar->value(), 3);
    }

    void lengthLabelFollowsEveryChange() {
        TMemo* memo = m_form->Memo1;
        QLabel* label = m_form->lbl1;
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        // a, a line break and b count 1, 2 and 1 bytes, giving 4; the pasted two hanzi add 4 more
        // for 8.
        QCOMPARE(label->text(), QStringLiteral("当前长度:4"));
        QApplication::clipboard()->setText(QStringLiteral("中文"));
        memo->paste();
        QCOMPARE(label->text(), QStringLiteral("当前长度:8"));
        memo->undo();
        QCOMPARE(label->text(), QStringLiteral("当前长度:4"));
        memo->selectAll();
        memo->cut();
        QCOMPARE(label->text(), QStringLiteral("当前长度:0"));
        // Text inserted from code rather than typed must still update the label: 24 Latin
        // characters give 24.
        memo->insertPlainText(QStringLiteral("the program's own append"));
        QCOMPARE(label->text(), QStringLiteral("当前长度:24"));

        // A long text that wraps over many display lines counts no break.
        const QString longLine(100000, QLatin1Char('x'));
        memo->setPlainText(longLine);
        // Wrapping splits the text on screen only; 100000 letters still count 100000.
        QCOMPARE(label->text(), QStringLiteral("当前长度:100000"));
    }

    void doubleClickEmpties() {
        TMemo* memo = m_form->Memo1;
        memo->setPlainText(QStringLiteral("第一行 word\n第二行"));
        // Six hanzi count 12, the space and word 5, and the line break 2, giving 19.
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:19"));
        // On the scroll bar: not part of the text area.
        QTest::mouseDClick(memo->verticalScrollBar(), Qt::LeftButton, {}, QPoint(8, 30));
        QCOMPARE(memo->toPlainText(), QStringLiteral("第一行 word\n第二行"));
        // On a word in the middle: the whole text goes.
        const QRect word = memo->cursorRect(QTextCursor(memo->document()->findBlock(8)));
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, word.center());
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:0"));
        // In an empty box nothing changes, and it adds no undo step.
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:0"));
        // Emptying is one undo step: a slip of the hand loses nothing.
        memo->setFocus();
        // One undo brings back all nineteen counted bytes, proving the emptying was recorded as a
        // single step.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), QStringLiteral("第一行 word\n第二行"));
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:19"));
        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:0"));
        // Typing afterwards keeps the line spacing.
        memo->insertPlainText(QStringLiteral("ab\n中文"));
        // The spacing check runs after an empty, undo and redo sequence, so any spacing lost along
        // the way shows up here.
        checkEvenlySpaced(memo->lineHeight());
    }
};

// Expands to the test program's entry point; the moc include after it compiles the meta-object for
// this class, which is declared in the .cpp file.
TOVEX_GUI_TEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
