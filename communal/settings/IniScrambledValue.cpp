#include "communal/settings/IniScrambledValue.h"

#include "communal/settings/Cipher.h"
#include "communal/settings/IniFile.h"

namespace {
constexpr quint8 WriteMode = 1;
}

void IniScrambledValue(const QString& filePath, quint8 mode, const QString& section,
                       const QString& key, const QByteArray& value, QByteArray& result) {
    if (mode == WriteMode) {
        IniWriteString(filePath, section, key, ScrambleText(value, SettingsStartKey).toLatin1());
        result.clear();
        return;
    }
    // One character per stored byte, so that the digit rule sees the file's byte values.
    const QString stored = QString::fromLatin1(IniReadString(filePath, section, key));
    result = UnscrambleText(stored, SettingsStartKey);
}

QByteArray ReadScrambledValue(const QString& filePath, const QString& section, const QString& key) {
    QByteArray value;
    IniScrambledValue(filePath, IniReadMode, section, key, QByteArray(), value);
    return value;
}

void WriteScrambledValue(const QString& filePath, const QString& section, const QString& key,
                         const QByteArray& value) {
    QByteArray unused;
    IniScrambledValue(filePath, IniWriteMode, section, key, value, unused);
}
