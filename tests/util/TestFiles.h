#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole files for tests. A file that cannot be read reads as "<cannot read PATH>", so that
// a missing file never compares equal to an empty one and a failure names it; a fixture
// that cannot be written stops the test program at once.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("<cannot read ") + path.toUtf8() + '>';
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
