#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole files for tests: the bytes of a file (a null QByteArray when it cannot be read, so
// that a missing file never equals an empty one), and a file written with exactly these
// bytes (a test that cannot write its fixture stops at once).
inline QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
