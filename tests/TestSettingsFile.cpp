/*
 * Checks the settings file round trip: IniScrambledValue writes values scrambled and reads them
 * back plain, and other helpers read hand-written text, quoting and the read limit. A read helper
 * presets the result to "stale" so each check shows the reader really set it. Writes are checked
 * to replace one entry and keep the others, to throw TovexError and keep the result on failure,
 * and to replace a link rather than write through it. The last tests run the separate
 * tovex-settings tool as a child process and compare its exit code, standard output and standard
 * error with what the library reads.
 */
#include "communal/AnsiText.h"
#include "communal/TovexError.h"
#include "communal/settings/Cipher.h"
#include "communal/settings/IniFile.h"
#include "communal/settings/IniScrambledValue.h"
#include "tests/TestConfig.h"
#include "tests/util/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The settings file: scrambled entries written and read through IniScrambledValue, a file
// written by hand, the read limit, and the maker's command-line tool.
class TestSettingsFile : public QObject {
    Q_OBJECT

private:
    // Every test creates its own named files here; they last until the test case ends.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray read(const QString& file, const QString& section, const QString& key,
                           quint8 mode = IniReadMode) {
        // Preset so that an untouched result could not pass for an empty or matching read.
        QByteArray result("stale");
        // The value argument "ignored" must have no effect in a read mode; only result carries the
        // answer.
        IniScrambledValue(file, mode, section, key, QByteArray("ignored"), result);
        return result;
    }

    static QString tool() {
        // BinaryDir comes from TestConfig, so the tool built alongside the tests is the one run.
        return QString::fromUtf8(BinaryDir) + QStringLiteral("/tovex-settings");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writeThenReadEveryMode() {
        const QString file = path("modes.ini");
        const QByteArray url("http://www.tovex.example/left.jpg");
        // Preset to show that a write clears the result rather than leaving it alone.
        QByteArray result("stale");
        IniScrambledValue(file, IniWriteMode, QStringLiteral("tovexpath"), QStringLiteral("fname1"),
                          url, result);
        QCOMPARE(result, QByteArray()); // a write leaves the result empty
        // Modes 0, 2 and 255 all read back the value written in IniWriteMode.
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), 0), url);
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), 2), url);
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), 255), url);
        // Stored scrambled, as upper-case hex text, never in plain.
        const QByteArray text = ReadFileBytes(file);
        QVERIFY(!text.contains(url));
        // The stored text must be exactly ScrambleText of the URL from SettingsStartKey, so the
        // scrambling matches that helper.
        QVERIFY(text.contains("fname1=" + ScrambleText(url, SettingsStartKey).toLatin1()));
    }

    void writeReplacesAndKeepsOtherEntries() {
        const QString file = path("replace.ini");
        WriteScrambledValue(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), "a");
        WriteScrambledValue(file, QStringLiteral("tovexpath"), QStringLiteral("fname2"), "b");
        WriteScrambledValue(file, QStringLiteral("tovexlink"), QStringLiteral("fname1"), "c");
        // Rewrites the first key after the others exist; the next three reads check that only it
        // changed.
        WriteScrambledValue(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), "new");
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1")),
                 QByteArray("new"));
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname2")),
                 QByteArray("b"));
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname1")),
                 QByteArray("c"));
        // Writing an empty value keeps the key with nothing after the equals sign and reads back
        // empty.
        WriteScrambledValue(file, QStringLiteral("tovexlink"), QStringLiteral("fname1"), "");
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname1")), QByteArray());
        QVERIFY(ReadFileBytes(file).contains("fname1=\r\n"));
    }

    void missingEntriesReadEmptyWithoutCreatingTheFile() {
        const QString absent = path("absent.ini");
        QCOMPARE(read(absent, QStringLiteral("tovexpath"), QStringLiteral("fname1")), QByteArray());
        // A read of an absent file must not create it as a side effect.
        QVERIFY(!QFileInfo::exists(absent));
        const QString file = path("partial.ini");
        WriteFileBytes(file, "[tovexpath]\r\nfname1=12D3\r\n");
        // The file exists, but a section or key that is absent reads empty just the same.
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname1")), QByteArray());
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname2")), QByteArray());
    }

    void handWrittenFile_data() {
        QTest::addColumn<QByteArray>("text");
        // "12D3" is "Hi" scrambled from the start key.
        QTest::newRow("CR LF") << QByteArray(
            "[tovexpath]\r\nfname1=12D3\r\n[tovexlink]\r\nfname1=5A\r\n");
        // Every row puts "12D3" under [tovexpath] fname1 and "5A" under [tovexlink] fname1,
        // written in different ways.
        QTest::newRow("LF") << QByteArray("[tovexpath]\nfname1=12D3\n[tovexlink]\nfname1=5A\n");
        QTest::newRow("no final break")
            << QByteArray("[tovexpath]\nfname1=12D3\n[tovexlink]\nfname1=5A");
        QTest::newRow("spaces, comments, other sections")
            << QByteArray("; maker's file\r\n[other]\r\nfname1=FFFF\r\n\r\n[ tovexpath ]\r\n"
                          "  fname1 = 12D3  \r\n[tovexlink]\r\nfname1=5A\r\n");
        QTest::newRow("names without regard to case")
            << QByteArray("[TOVEXPATH]\r\nFName1=12D3\r\n[TovexLink]\r\nFNAME1=5A\r\n");
        // With ",99;x" after "12D3", the stored text is longer, so the test checks only that the
        // value starts with "Hi".
        QTest::newRow("commas and semicolons are not special")
            << QByteArray("[tovexpath]\r\nfname1=12D3,99;x\r\n[tovexlink]\r\nfname1=5A\r\n");
    }
    void handWrittenFile() {
        QFETCH(QByteArray, text);
        const QString file = path("hand.ini");
        WriteFileBytes(file, text);
        const QByteArray picture =
            read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"));
        // A prefix check, because some rows carry extra text after "12D3" that unscrambles to more
        // bytes.
        QVERIFY2(picture.startsWith("Hi"), picture.constData());
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname1")),
                 QByteArray("Z"));
    }

    // As the profile functions do: one pair of matching quotes around a value goes.
    void quotesAroundAValue_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("double quotes") << QByteArray("k=\"12D3\"") << QByteArray("12D3");
        QTest::newRow("single quotes") << QByteArray("k='12D3'") << QByteArray("12D3");
        QTest::newRow("spaces outside the quotes")
            << QByteArray("k =  \" 12 \"  ") << QByteArray(" 12 ");
        QTest::newRow("quotes that do not match")
            << QByteArray("k=\"12D3'") << QByteArray("\"12D3'");
        QTest::newRow("a lone quote") << QByteArray("k=\"") << QByteArray("\"");
        QTest::newRow("quotes inside") << QByteArray("k=1\"2\"3") << QByteArray("1\"2\"3");
    }
    // IniTextValue reads from text in memory, so no file is involved.
    void quotesAroundAValue() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, value);
        QCOMPARE(IniTextValue("[s]\r\n" + line + "\r\n", QStringLiteral("s"), QStringLiteral("k")),
                 value);
    }

    void storedTextIsReadUpTo2047Characters() {
        QByteArray plain;
        // 1500 bytes scramble to 3,000 hex characters, more than the reader takes.
        for (int i = 0; i < 1500; ++i)
            plain.append(static_cast<char>('a' + i % 26));
        const QString stored = ScrambleText(plain, SettingsStartKey);
        const QString file = path("long.ini");
        WriteFileBytes(file, "[tovexpath]\r\nfname1=" + stored.toLatin1() + "\r\n");
        // The raw stored text comes back cut to IniReadLimit characters.
        QCOMPARE(IniReadString(file, QStringLiteral("tovexpath"), QStringLiteral("fname1")).size(),
                 IniReadLimit);
        // Two hex characters make one byte, so 2,047 characters give 1,023 whole bytes and the odd
        // last character is dropped.
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1")),
                 plain.left(1023));
    }

    void failedWriteRaisesAndLeavesTheResult() {
        // The folders do not exist, so the write cannot succeed.
        const QString file = path("no/such/folder/SetConfig.ini");
        QByteArray result("kept");
        try {
            IniScrambledValue(file, IniWriteMode, QStringLiteral("tovexpath"),
                              QStringLiteral("fname1"), "x", result);
            QFAIL("no error for an unwritable file");
        } catch (const TovexError& error) {
            // The message names the file that could not be written.
            QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + file);
        }
        // The result set before the call survives the exception.
        QCOMPARE(result, QByteArray("kept"));
    }

    // A settings file that is a link: its values are read, and the written file takes the
    // link's place; the link's target stays as it was.
    void writingReplacesALinkNotItsTarget() {
        const QString elsewhere = path("elsewhere.ini");
        WriteFileBytes(elsewhere, "[other]\r\nkey=value\r\n");
        const QString file = path("linked.ini");
        // Skips nothing on failure: the rest of the test needs file to be a link to elsewhere.
        QVERIFY(QFile::link(elsewhere, file));
        WriteScrambledValue(file, QStringLiteral("tovexpath"), QStringLiteral("fname1"), "x");
        QVERIFY(!QFileInfo(file).isSymLink());
        QCOMPARE(ReadFileBytes(elsewhere), QByteArray("[other]\r\nkey=value\r\n"));
        // The new file starts with the text read through the link and adds the written entry after
        // it.
        QVERIFY(ReadFileBytes(file).startsWith("[other]\r\nkey=value\r\n"));
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname1")),
                 QByteArray("x"));
    }

    void makersToolWritesWhatTheProgramReads() {
        const QString file = path("tool.ini");
        const QByteArray url("http://www.tovex.example/banner.gif");
        QProcess write;
        write.start(tool(), {QStringLiteral("write"), file, QStringLiteral("tovexpath"),
                             QStringLiteral("fname2"), QString::fromLatin1(url)});
        // waitForFinished uses Qt's default timeout; a tool that hangs fails here.
        QVERIFY(write.waitForFinished());
        QCOMPARE(write.exitCode(), 0);
        QCOMPARE(read(file, QStringLiteral("tovexpath"), QStringLiteral("fname2")), url);

        QProcess readBack;
        readBack.start(tool(), {QStringLiteral("read"), file, QStringLiteral("tovexpath"),
                                QStringLiteral("fname2")});
        QVERIFY(readBack.waitForFinished());
        QCOMPARE(readBack.exitCode(), 0);
        // The tool prints the plain value followed by one newline.
        QCOMPARE(readBack.readAllStandardOutput(), url + '\n');
    }

    // The terminal's UTF-8 becomes the program's GBK and back; --raw keeps the bytes.
    void makersToolConvertsBetweenTheTerminalAndGbk() {
        const QString file = path("chinese.ini");
        // Non-ASCII text, so the UTF-8 to GBK conversion matters.
        const QString link = QStringLiteral("http://host.example/中文页面.html?q=长微博");
        QProcess write;
        write.start(tool(), {"write", file, "tovexlink", "fname1", link});
        QVERIFY(write.waitForFinished());
        QCOMPARE(write.exitCode(), 0);
        // The library sees the GBK bytes ToAnsiBytes makes, not the UTF-8 the tool was given.
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname1")),
                 ToAnsiBytes(link));

        QProcess readBack;
        readBack.start(tool(), {"read", file, "tovexlink", "fname1"});
        QVERIFY(readBack.waitForFinished());
        QCOMPARE(QString::fromUtf8(readBack.readAllStandardOutput()), link + '\n');

        // Bytes that are not UTF-8 are refused without --raw (QProcess passes only text, so
        // the shell makes them).
        QProcess invalid;
        // $0 is the tool and $1 the file; printf makes the value 'a' followed by byte 0xff, which
        // is at offset 1.
        invalid.start(QStringLiteral("/bin/sh"),
                      {"-c", "exec \"$0\" write \"$1\" tovexlink fname2 \"$(printf 'a\\377')\"",
                       tool(), file});
        QVERIFY(invalid.waitForFinished());
        QCOMPARE(invalid.exitCode(), 1);
        QVERIFY(invalid.readAllStandardError().contains("not UTF-8 text: byte 0xff at offset 1"));

        QProcess raw;
        // With --raw the UTF-8 bytes are stored unchanged, so they read back as UTF-8.
        raw.start(tool(), {"write", "--raw", file, "tovexlink", "fname2", link});
        QVERIFY(raw.waitForFinished());
        QCOMPARE(read(file, QStringLiteral("tovexlink"), QStringLiteral("fname2")), link.toUtf8());
        QProcess rawBack;
        // Reads fname1, stored as GBK earlier, and prints those bytes without converting them to
        // UTF-8.
        rawBack.start(tool(), {"read", "--raw", file, "tovexlink", "fname1"});
        QVERIFY(rawBack.waitForFinished());
        QCOMPARE(rawBack.readAllStandardOutput(), ToAnsiBytes(link) + '\n');
    }

    // Exit code 2 marks a usage error, 1 a failure while working, and 0 success.
    void makersToolErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error"); // a part of what standard error says
        const QString missing = path("missing.ini");
        // A gigabyte (sparse: no disk space) given by mistake for a settings file.
        const QString huge = path("huge.ini");
        QFile hugeFile(huge);
        // resize makes a one GiB file without writing data, so it costs no real disk space.
        QVERIFY(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(qint64(1) << 30));
        hugeFile.close();
        QTest::newRow("missing key reads empty")
            << QStringList{"read", missing, "tovexpath", "fname1"} << 0 << QByteArray("\n")
            << QString();
        QTest::newRow("no command") << QStringList{} << 2 << QByteArray() << "missing command";
        QTest::newRow("unknown command")
            << QStringList{"erase", missing} << 2 << QByteArray() << "unknown command";
        QTest::newRow("missing value") << QStringList{"write", missing, "tovexpath", "fname1"} << 2
                                       << QByteArray() << "missing argument";
        QTest::newRow("another command's option")
            << QStringList{"read", "--fetch", missing, "a", "b"} << 2 << QByteArray()
            << "read does not take --fetch";
        QTest::newRow("unknown option") << QStringList{"check", "--fecth", missing} << 2
                                        << QByteArray() << "Unknown option 'fecth'";
        QTest::newRow("--server without its address")
            << QStringList{"check", "--server"} << 2 << QByteArray()
            << "Missing value after '--server'";
        // A value after the positional arguments is taken as text even though it starts with a
        // dash.
        QTest::newRow("a value that starts with -")
            << QStringList{"write", path("dash.ini"), "tovexpath", "fname1", "-x"} << 0
            << QByteArray() << QString();
        QTest::newRow("-- ends the options")
            << QStringList{"read", "--", missing, "tovexpath", "fname1"} << 0 << QByteArray("\n")
            << QString();
        QTest::newRow("unwritable file")
            << QStringList{"write", path("no/such/dir/x.ini"), "tovexpath", "fname1", "v"} << 1
            << QByteArray() << "Unable to write to";
        // Each of the three commands must refuse the gigabyte file; read and write also need
        // section and key, and write also needs a value.
        for (const char* command : {"read", "write", "check"}) {
            QStringList arguments{command, huge};
            if (QByteArray(command) != "check")
                arguments << "tovexpath"
                          << "fname1";
            if (QByteArray(command) == "write")
                arguments << "v";
            QTest::newRow(qPrintable(QStringLiteral("%1 a gigabyte").arg(command)))
                << arguments << 1 << QByteArray() << "larger than a settings file can be";
        }
    }
    void makersToolErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        QProcess process;
        process.start(tool(), arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(process.readAllStandardOutput(), output);
        // Decoded with the local 8-bit encoding, since the tool writes its messages for the
        // terminal.
        const QString said = QString::fromLocal8Bit(process.readAllStandardError());
        if (exitCode != 0)
            QVERIFY(!said.isEmpty());
        // An empty expected error is contained in any text, so rows without an error check only
        // the exit code and output.
        QVERIFY2(said.contains(error), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "TestSettingsFile.moc"
