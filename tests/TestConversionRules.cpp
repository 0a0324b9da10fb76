#include "communal/AnsiText.h"
#include "communal/BuildSettings.h"
#include "communal/Conversion.h"
#include "communal/FileWriting.h"
#include "communal/PicFolder.h"
#include "tests/util/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The window-free rules of a conversion: length limit, stamp, footer, append rule, the
// saved message and the text file's bytes.
class TestConversionRules : public QObject {
    Q_OBJECT

private slots:
    void lengthLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converted");
        QTest::newRow("100,000 ASCII") << QString(100000, QLatin1Char('a')) << true;
        QTest::newRow("100,001 ASCII") << QString(100001, QLatin1Char('a')) << false;
        QTest::newRow("50,000 Chinese") << QStringLiteral("汉").repeated(50000) << true;
        QTest::newRow("50,000 Chinese and a break")
            << QStringLiteral("汉").repeated(50000) + QLatin1Char('\n') << false;
        QTest::newRow("99,998 and a break") << QString(99998, QLatin1Char('a')) + "\n" << true;
        QTest::newRow("empty") << QString() << true;
    }
    void lengthLimit() {
        QFETCH(QString, text);
        QFETCH(bool, converted);
        QCOMPARE(FitsLengthLimit(text), converted);
    }

    void stampName_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("leading zeros, fraction dropped")
            << QDateTime(QDate(2012, 3, 5), QTime(9, 7, 2, 999)) << "2012年03月05日09时07分02秒";
        QTest::newRow("afternoon, 24-hour clock")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << "2026年12月31日23时59分59秒";
        QTest::newRow("midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0))
                                  << "2000年01月01日00时00分00秒";
    }
    void stampName() {
        QFETCH(QDateTime, time);
        QFETCH(QString, stamp);
        QCOMPARE(StampName(time), stamp);
        QCOMPARE(stamp.size(), 20);
        QCOMPARE(AnsiByteLength(stamp), 26);
    }

    void footerLines() {
        const QStringList lines = FooterLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString(87, QLatin1Char('-')));
        QCOMPARE(lines[1],
                 QStringLiteral("本图片由青禾长微博单机版生成！") + BuildSettings::ShopAddress);
        QCOMPARE(lines[2], QStringLiteral("作者 QQ ") + BuildSettings::AuthorQQ);
    }

    void appendRule_data() {
        const QStringList f = FooterLines();
        const QString footer = f[0] + "\n" + f[1] + "\n" + f[2];
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty box") << QString() << footer + "\n";
        QTest::newRow("ends with a break") << "正文\n"
                                           << "正文\n" + footer + "\n";
        QTest::newRow("no final break") << "正文"
                                        << "正文\n" + footer;
        QTest::newRow("second conversion, no break")
            << "正文\n" + footer << "正文\n" + footer + "\n" + footer;
        QTest::newRow("second conversion, with break") << footer + "\n"
                                                       << footer + "\n" + footer + "\n";
    }
    void appendRule() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(AppendFooter(before), after);
    }

    void savedMessage() {
        QCOMPARE(SavedMessage(QString::fromLatin1(PicFolderName),
                              QStringLiteral("2012年03月05日09时07分02秒")),
                 QStringLiteral("图片已经保存到Pic 名称:2012年03月05日09时07分02秒.jpg"));
    }

    void numberedStems() {
        const QString stamp = QStringLiteral("2012年03月05日09时07分02秒");
        QCOMPARE(NumberedStem(stamp, 1), stamp);
        QCOMPARE(NumberedStem(stamp, 2), stamp + "(2)");
        QCOMPARE(NumberedStem(stamp, 12), stamp + "(12)");
    }

    void textFileBytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("2012年03月05日09时07分02秒.txt"));
        QVERIFY(CreateTextFile(path, QStringLiteral("中a\n😀\n")));
        QCOMPARE(ReadFileBytes(path), QByteArray("\xD6\xD0"
                                                 "a\r\n"
                                                 "\x94\x39\xFC\x36"
                                                 "\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestConversionRules)
#include "TestConversionRules.moc"
