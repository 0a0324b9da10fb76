#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The maker's check of a settings file (tovex-settings check): what the program will do with
// each banner entry, and every mistake that keeps an entry from working.

// One of the four entries: section code + "path" or code + "link", key "fname1" or "fname2".
struct CheckedEntry {
    QString section;
    QString key;
    QByteArray value;     // the plain value, whole; the program reads its first 1,023 bytes
    QString text;         // the value as the program reads it: GBK/GB18030 text
    QString outcome;      // what the program does with it
    QStringList warnings; // why it will not work as meant; empty when it will
};

// The program reads this many bytes of a plain value at most (2,047 hexadecimal digits).
inline constexpr qsizetype PlainValueReadLimit = 1023;

// The four entries of the product's sections in an INI text, in the order
// path fname1, link fname1, path fname2, link fname2.
std::vector<CheckedEntry> CheckSettings(QByteArrayView iniText, const QString& productCode);

// Offset of the first byte where the bytes stop being GBK/GB18030 text (a lead byte out of
// range, a bad trail byte, a sequence cut short), or -1 when they are text throughout.
qsizetype FirstNonGb18030Byte(QByteArrayView bytes);

// Whether a body that came for a picture or a settings file is an HTML page instead, as
// servers send for a missing file with status 200.
bool LooksLikeHtml(QByteArrayView body);
