// The aids around the text box that open a dialog: font and background colour (the folder
// opener needs a real desktop platform: tests/e2e); and the frame's behaviour: centring,
// minimizing, closing, errors.
#include "tests/util/GuiTestMain.h"

#include "app/Unit1.h"
#include "app/platform/ColorDialog.h"
#include "app/platform/DialogRunner.h"
#include "app/platform/FontDialog.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "app/platform/SkinFrame.h"
#include "app/platform/StatusPanes.h"
#include "communal/TovexError.h"
#include "communal/render/MemoMetrics.h"
#include "tests/util/TestClock.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeZone>

#include <memory>

namespace {
// A stand-in receiver whose handler fails, as a conversion can.
class Failing : public QObject {
public:
    // Thrown without a full stop: the error box is expected to show the text with one added.
    void Click(QObject*) { throw TovexError(QStringLiteral("Invalid GIF signature")); }
    // Counts its runs, showing that this handler still runs after the other handler on the same
    // signal has thrown.
    void Fine(QObject*) { ++calls; }
    int calls = 0;
};

class ThrowingWidget : public QWidget {
protected:
    // Thrown straight from an event handler, with no guarded wrapper around it, yet one error box
    // is still expected.
    void mousePressEvent(QMouseEvent*) override { throw TovexError(QStringLiteral("磁盘已满")); }
};
} // namespace

// Each test gets a freshly shown offline window; the dialogs are answered through
// DialogRunner::Answer and the message boxes recorded, so nothing waits for a person.
class TestWindowAids : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;

private slots:
    void init() {
        m_form = MakeShownOfflineWindow();
        QVERIFY(m_form);
    }
    void cleanup() { m_form.reset(); }

    void fontDialogStartsAtTahoma8AndRemembers() {
        // What the dialog offered when it opened, each time.
        struct Offered {
            QString face, size;
            int style;
            bool underline, strikeOut;
            QColor color;
        };
        QList<Offered> offered;
        // Called with the dialog each time it opens. The returned bool accepts or cancels, as the
        // cancelled branch shows.
        DialogRunner::Answer answer([&](QDialog& dialog) {
            auto& picker = dynamic_cast<TFontPicker&>(dialog);
            offered.append({picker.faceEdit()->text(), picker.sizeEdit()->text(),
                            picker.styleList()->currentRow(), picker.underlineBox()->isChecked(),
                            picker.strikeOutBox()->isChecked(), picker.chosenColor()});
            // From the second opening on, a size is picked and the dialog cancelled. The check on
            // pixel size afterwards shows a cancelled change never reaches the box.
            if (offered.size() > 1) {
                picker.sizeList()->setCurrentRow(0);
                return false; // cancelled
            }
            // As a person would: type the face (any case), pick the rest from the lists.
            picker.faceEdit()->clear();
            // Typed in lower case; the dialog's font is then expected as "DejaVu Serif", so the
            // face is matched regardless of case.
            QTest::keyClicks(picker.faceEdit(), QStringLiteral("dejavu serif"));
            picker.sizeList()->setCurrentItem(
                picker.sizeList()->findItems("小二", Qt::MatchExactly)[0]);
            picker.styleList()->setCurrentRow(3); // bold italic
            picker.underlineBox()->setChecked(true);
            picker.strikeOutBox()->setChecked(true);
            picker.colorBox()->setCurrentIndex(picker.colorBox()->findText("红色"));
            // Accepts only when OK is enabled, just as a click could. A refused choice then shows
            // up as an unchanged font.
            return picker.okButton()->isEnabled();
        });

        m_form->BitBtn2->click();
        // The first opening offers Tahoma, size 8, regular, no underline or strike-out, and the
        // window's text colour.
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered[0].face, QStringLiteral("Tahoma"));
        QCOMPARE(offered[0].size, QStringLiteral("8"));
        QCOMPARE(offered[0].style, 0);
        QVERIFY(!offered[0].underline && !offered[0].strikeOut);
        QCOMPARE(offered[0].color, m_form->palette().color(QPalette::WindowText));
        QCOMPARE(m_form->dlgFont1->font().family(), QStringLiteral("DejaVu Serif"));

        TMemo* memo = m_form->Memo1;
        QCOMPARE(QFontInfo(memo->font()).family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(memo->font().pixelSize(), 24); // 小二 is 18 points: 24 pixels at 96 dpi
        QVERIFY(memo->font().bold() && memo->font().italic());
        QVERIFY(memo->font().underline() && memo->font().strikeOut());
        QCOMPARE(memo->fontColor(), QColor(Qt::red));
        // The box's line height follows the new font through MemoLineHeight, so wrapping and the
        // picture height use it.
        QCOMPARE(memo->lineHeight(), MemoLineHeight(memo->font()));
        // The box really draws its text in the chosen colour.
        memo->setPlainText(QStringLiteral("WWWW 中文"));
        const QImage shown = memo->viewport()->grab().toImage();
        bool redInk = false;
        // Scans the top-left 120 x 40 pixels for any strongly red pixel. Antialiased edges need
        // not be exactly red.
        for (int y = 0; y < 40 && !redInk; ++y)
            for (int x = 0; x < 120 && !redInk; ++x) {
                const QColor c = shown.pixelColor(x, y);
                redInk = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY(redInk);
        memo->clear();

        // The second opening offers the last accepted choice, with the size as the Chinese name
        // that was picked, not as its number.
        m_form->BitBtn2->click();
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[1].face, QStringLiteral("DejaVu Serif"));
        QCOMPARE(offered[1].size, QStringLiteral("小二"));
        QCOMPARE(offered[1].style, 3);
        QVERIFY(offered[1].underline && offered[1].strikeOut);
        QCOMPARE(offered[1].color, QColor(Qt::red));
        QCOMPARE(memo->font().pixelSize(), 24);                       // the cancel changed nothing
        QCOMPARE(m_form->lbl1->text(), QStringLiteral("当前长度:0")); // font is no text
    }

    void fontSizesByNumberOrChineseName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points"); // 0: not a size
        QTest::newRow("number") << "12" << 12.0;
        QTest::newRow("fraction") << "10.5" << 10.5;
        // Chinese size names map to points, here 42, 10.5 and 5; the largest number is refused
        // below.
        QTest::newRow("初号") << "初号" << 42.0;
        QTest::newRow("五号") << "五号" << 10.5;
        QTest::newRow("八号") << "八号" << 5.0;
        QTest::newRow("beyond the largest") << "1639" << 0.0;
        QTest::newRow("no size") << "大" << 0.0;
    }
    void fontSizesByNumberOrChineseName() {
        QFETCH(QString, text);
        QFETCH(double, points);
        // FontSizePoints gives an empty optional for text that is not a size; value_or(0) lets
        // that compare with the 0 rows.
        QCOMPARE(FontSizePoints(text).value_or(0), points);
        TFontPicker picker(m_form.get());
        picker.setChoice(QFont(QStringLiteral("Tahoma")), text, Qt::black);
        // OK is enabled exactly when the size is valid; an unknown face disables it even with size
        // 8.
        QCOMPARE(picker.okButton()->isEnabled(), points > 0);
        picker.setChoice(QFont(QStringLiteral("No Such Face")), QStringLiteral("8"), Qt::black);
        QVERIFY(!picker.okButton()->isEnabled());
    }

    // The size field keeps what is typed, listed or not, and that is the size applied.
    void sizeFieldKeepsWhatIsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("points");
        // Listed sizes, with the points read from the same text as a number.
        for (const char* listed : {"16", "20", "14", "72", "8"})
            QTest::newRow(listed) << listed << QString::fromLatin1(listed).toDouble();
        QTest::newRow("13, not listed") << "13" << 13.0;
        QTest::newRow("100, not listed") << "100" << 100.0;
        QTest::newRow("10.5") << "10.5" << 10.5;
    }
    void sizeFieldKeepsWhatIsTyped() {
        QFETCH(QString, typed);
        QFETCH(double, points);
        TFontPicker picker(m_form.get());
        picker.setChoice(QFont(QStringLiteral("Tahoma")), QStringLiteral("8"), Qt::black);
        picker.sizeEdit()->clear();
        // Typed key by key into a cleared field. An unlisted size such as 13 or 100 must stay as
        // typed, not snap to a list entry.
        QTest::keyClicks(picker.sizeEdit(), typed);
        QCOMPARE(picker.sizeEdit()->text(), typed);
        QCOMPARE(picker.chosenSizeText(), typed);
        QVERIFY(picker.okButton()->isEnabled());
        // The applied pixel size comes from the typed points, for example 18 points to 24 pixels
        // at 96 dpi.
        QCOMPARE(picker.chosenFont().pixelSize(), TFontDialog::PointsToPixels(points));
    }

    // Enter accepts the colour shown wherever the focus is in Qt's part of the dialog; Esc
    // cancels.
    void colorDialogKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void colorDialogKeys() {
        QFETCH(int, key);
        QFETCH(int, result);
        int tried = 0;
        // A fresh picker is opened for each child index, since every key closes the dialog. The
        // loop ends when the index reaches the child count.
        for (int i = 0;; ++i) {
            TColorPicker picker(QColor(0x33, 0x66, 0x99), m_form.get());
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            const QList<QWidget*> parts = picker.colors()->findChildren<QWidget*>();
            if (i == parts.size())
                break;
            QWidget* part = parts[i];
            // Hidden or unfocusable children are skipped and not counted as tried.
            if (!part->isVisible() || part->focusPolicy() == Qt::NoFocus)
                continue;
            ++tried;
            part->setFocus();
            // The key goes to whatever actually took the focus, which may be a widget inside the
            // part rather than the part itself.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QVERIFY2(!picker.isVisible(), qPrintable(part->metaObject()->className()));
            QCOMPARE(picker.result(), result);
            // No colour was changed, so the starting colour comes back whether the key accepted or
            // cancelled.
            QCOMPARE(picker.chosenColor(), QColor(0x33, 0x66, 0x99));
        }
        QVERIFY(tried >= 3); // the colour wells, the fields, the buttons
    }

    void colorDialogStartsBlackAndRemembers() {
        QList<QColor> offered;
        const QList<QColor> picked = {QColor(0x33, 0x66, 0x99), QColor(0xff, 0xee, 0xcc),
                                      QColor(0x11, 0x22, 0x33)};
        // Three openings: cancel, accept, cancel. Each opening's index picks its colour and
        // answer.
        const QList<bool> accepted = {false, true, false};
        DialogRunner::Answer answer([&](QDialog& dialog) {
            QColorDialog& colors = *dynamic_cast<TColorPicker&>(dialog).colors();
            offered.append(colors.currentColor());
            colors.setCurrentColor(picked[offered.size() - 1]);
            return accepted[offered.size() - 1];
        });
        const QColor background = m_form->Memo1->backgroundColor();
        const QColor text = m_form->Memo1->fontColor();
        m_form->BitBtn3->click();
        QCOMPARE(m_form->Memo1->backgroundColor(), background);
        m_form->BitBtn3->click();
        QCOMPARE(m_form->Memo1->backgroundColor(), picked[1]);
        // A point inside the viewport is painted in the accepted background, not just stored.
        QCOMPARE(m_form->Memo1->viewport()->grab().toImage().pixelColor(300, 200), picked[1]);
        m_form->BitBtn3->click();
        QCOMPARE(m_form->Memo1->backgroundColor(), picked[1]);
        // Black is offered until a colour is accepted, then the last accepted one. The cancelled
        // picks are neither applied nor remembered.
        QCOMPARE(offered, QList<QColor>({QColor(Qt::black), QColor(Qt::black), picked[1]}));
        QCOMPARE(m_form->Memo1->fontColor(), text);
    }

    void guardedHandlerShowsErrorAndGoesOn() {
        MessageBoxes::Recorder boxes;
        Failing receiver;
        QPushButton button;
        // Both handlers hang on one signal through guarded. Over two clicks, Click throws twice,
        // giving two boxes, and Fine still runs twice.
        connect(&button, &QPushButton::clicked, &receiver, guarded(&receiver, &Failing::Click));
        connect(&button, &QPushButton::clicked, &receiver, guarded(&receiver, &Failing::Fine));
        button.click();
        button.click();
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(boxes.shown().first().isError);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("Invalid GIF signature."));
        QCOMPARE(receiver.calls, 2);
    }

    void notifyIsTheBackstop() {
        MessageBoxes::Recorder boxes;
        ThrowingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QTest::mouseClick(&widget, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("磁盘已满."));
    }

    void centredPosition_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("expected");
        // (1280 - 566) / 2 = 357 and (1024 - 622) / 2 = 201.
        QTest::newRow("1280x1024")
            << QRect(0, 0, 1280, 1024) << QSize(566, 622) << QPoint(357, 201);
        // x = (1365 - 567) / 2 = 399 and y = 31 + (737 - 623) / 2 = 88, rounding down.
        QTest::newRow("taskbar at the top, odd sizes")
            << QRect(0, 31, 1365, 737) << QSize(567, 623) << QPoint(399, 88);
        // The same centring, offset by the area's left edge: -1280 + 357 = -923.
        QTest::newRow("second monitor on the left")
            << QRect(-1280, 0, 1280, 1024) << QSize(566, 622) << QPoint(-923, 201);
        // The caption is the only handle to move the window: it stays on the screen.
        QTest::newRow("work area smaller than the window")
            << QRect(0, 0, 400, 300) << QSize(566, 622) << QPoint(0, 0);
        // Too short for the window, so y goes to the area's top at 40, while x is still centred at
        // 357.
        QTest::newRow("only lower than the window, taskbar at the top")
            << QRect(0, 40, 1280, 560) << QSize(566, 622) << QPoint(357, 40);
        // The logical work area of 640 x 482: x = (640 - 566) / 2 = 37, and y is kept at the top,
        // 0.
        QTest::newRow("1280 x 1024 at device pixel ratio 2")
            << QRect(0, 0, 640, 482) << QSize(566, 622) << QPoint(37, 0);
        QTest::newRow("second monitor on the left, smaller than the window")
            << QRect(-400, 100, 400, 300) << QSize(566, 622) << QPoint(-400, 100);
    }
    void centredPosition() {
        QFETCH(QRect, workArea);
        QFETCH(QSize, outer);
        QFETCH(QPoint, expected);
        QCOMPARE(TSkinFrame::CentredPosition(workArea, outer), expected);
    }

    void firstShowCentresOnlyOnce() {
        const QRect area = m_form->screen()->availableGeometry();
        // The first show centres the outer frame, not the client area, in the screen's available
        // geometry.
        QCOMPARE(m_form->pos(), TSkinFrame::CentredPosition(area, m_form->frameGeometry().size()));
        m_form->move(10, 20);
        m_form->hide();
        m_form->show();
        // Showing again keeps a position the window was moved to: centring happens at the first
        // show only.
        QCOMPARE(m_form->pos(), QPoint(10, 20));
    }

    void frameButtons() {
        TSkinFrame* frame = m_form->bsfrm;
        QCOMPARE(frame->minimizeButton()->toolTip(), QStringLiteral("最小化"));
        QCOMPARE(frame->closeButton()->toolTip(), QStringLiteral("关闭"));
        QCOMPARE(frame->systemMenuButton()->toolTip(), QStringLiteral("系统菜单"));
        QVERIFY(!frame->systemMenuButton()->icon().isNull());
        // The system menu of a window of fixed size; "-" before what is greyed.
        QStringList items;
        for (QAction* action : frame->systemMenu()->actions())
            items << (action->isSeparator() ? QStringLiteral("|")
                                            : (action->isEnabled() ? "" : "-") + action->text());
        // Restore, size and maximize are greyed for a window of fixed size that is not maximized;
        // Alt+F4 follows a tab in the close item's text.
        QCOMPARE(items, QStringList({"-还原(&R)", "移动(&M)", "-大小(&S)", "最小化(&N)",
                                     "-最大化(&X)", "|", "关闭(&C)\tAlt+F4"}));

        QSignalSpy minimized(frame, &TSkinFrame::minimized);
        frame->minimizeButton()->click();
        QCOMPARE(minimized.count(), 1);
        QVERIFY(m_form->isMinimized());
        // Restored so the double-click below acts on a normal, visible window.
        m_form->showNormal();

        QSignalSpy menu(frame->systemMenuButton(), &TSysMenuButton::menuRequested);
        QTest::mouseDClick(frame->systemMenuButton(), Qt::LeftButton);
        QVERIFY(!m_form->isVisible()); // closed at once, no question
        // Waits past the double-click interval, so a single-click menu request held back by the
        // double-click would have fired by now.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QCOMPARE(menu.count(), 0);
    }

    void altSpaceOpensTheSystemMenuAndMoveMovesByKeys() {
        TSkinFrame* frame = m_form->bsfrm;
        // Focus reaches the box only after the window is activated, hence the retrying wait.
        QTRY_COMPARE(QApplication::focusWidget(), m_form->Memo1);
        QTest::keyClick(m_form->Memo1, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(frame->systemMenu()->isVisible());
        QVERIFY(m_form->Memo1->toPlainText().isEmpty()); // no blank typed
        const QPoint under =
            frame->systemMenuButton()->mapToGlobal(QPoint(0, frame->systemMenuButton()->height()));
        // The menu opens at the button's bottom-left corner, in global coordinates.
        QCOMPARE(frame->systemMenu()->pos(), under);
        frame->systemMenu()->close();

        const QPoint start = m_form->pos();
        frame->startMove();
        QVERIFY(frame->isMoving());
        QTest::keyClick(frame, Qt::Key_Right);
        QTest::keyClick(frame, Qt::Key_Down);
        QTest::keyClick(frame, Qt::Key_Return);
        QVERIFY(!frame->isMoving());
        // Each arrow key moves 8 pixels, so right then down gives (8, 8). Return ends the move and
        // keeps it.
        QCOMPARE(m_form->pos(), start + QPoint(8, 8));
        frame->startMove();
        QTest::keyClick(frame, Qt::Key_Left);
        QTest::keyClick(frame, Qt::Key_Escape);
        // Esc drops the left step and returns to where this second move began.
        QCOMPARE(m_form->pos(), start + QPoint(8, 8)); // Esc puts it back
    }

    void captionShowsWhetherTheWindowIsActive() {
        TSkinFrame* frame = m_form->bsfrm;
        // Activation arrives asynchronously from the window system, hence the retrying waits here
        // and below.
        QTRY_VERIFY(m_form->isActiveWindow());
        QVERIFY(frame->showsActive());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!m_form->isActiveWindow());
        QVERIFY(!frame->showsActive());
        m_form->activateWindow();
        QTRY_VERIFY(frame->showsActive());
    }

    void clockShowsSystemFormatsAndChangesOnlyWhenDue() {
        TClockPane* clock = m_form->RzClockStatus1;
        const QDateTime start(QDate(2026, 3, 4), QTime(5, 6, 7));
        // Holds the clock the pane reads at the given moment until advance moves it.
        TestClock time(start);
        QVERIFY(clock->refresh());
        QCOMPARE(clock->text(), TClockPane::ClockText(start, QLocale::system()));
        QVERIFY(!clock->refresh()); // same second: no new text, no repaint
        time.advance(1);
        QVERIFY(clock->refresh());
        // One second later the seconds go from 07 to 08.
        QVERIFY(clock->text().endsWith(QStringLiteral("08")));
        // The longest text must fit the pane's contents width, or it would be cut.
        QVERIFY(clock->fontMetrics().horizontalAdvance(clock->text()) <=
                clock->contentsRect().width());
    }

    // The short date, one blank, the long time: never the time zone Qt's long format adds.
    void clockTextHasNoTimeZone_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << "C"
                           << "4 Mar 2026 05:06:07";
        QTest::newRow("en_US") << "en_US"
                               << "3/4/26 5:06:07 AM";
        QTest::newRow("zh_CN, zone first") << "zh_CN"
                                           << "2026/3/4 05:06:07";
        QTest::newRow("de_DE") << "de_DE"
                               << "04.03.26 05:06:07";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "2026/03/04 5時06分07秒";
    }
    void clockTextHasNoTimeZone() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // A fixed offset of 3600 seconds, whose name Qt's long time format would otherwise append.
        const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3600));
        QCOMPARE(TClockPane::ClockText(moment, QLocale(locale)), text);
    }
};

TOVEX_GUI_TEST_MAIN(TestWindowAids)
#include "TestWindowAids.moc"
