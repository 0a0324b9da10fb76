#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Arguments whose bytes are no text in the locale's encoding (GBK names from a Windows disk
// under a UTF-8 locale) would all read alike once Qt has decoded them ("a\xff.txt" and
// "a\xfe.txt" are both "a\uFFFD.txt"). Each reaches QCommandLineParser as a stand-in that
// carries its place among the arguments and ends as the argument reads (so that an
// extension still tells a format), and values are taken back as bytes after parsing. An
// option's value joined by '=' ("--output=NAME") is stood in for after the '='.
class ArgumentBytes {
public:
    // `arguments` as Qt decoded them, `raw` the same as the bytes given; when the two lists
    // differ in length (not the program's own argv) the values are taken as they read.
    ArgumentBytes(const QStringList& arguments, const QList<QByteArray>& raw);

    // What to give the parser.
    const QStringList& forParser() const { return m_forParser; }

    // The bytes of a value the parser gave back.
    QByteArray bytesOf(const QString& value) const;
    // The value as messages show it.
    QString shownOf(const QString& value) const;

private:
    static constexpr char16_t StandInStart = 0xE000; // private use: no name has them
    static constexpr char16_t StandInEnd = 0xE001;
    QStringList m_forParser;
    QList<QByteArray> m_bytes;
};

// The program's own arguments as bytes, without its name.
QList<QByteArray> RawArguments(int argc, const char* const* argv);
