#include "tools/ArgumentBytes.h"

#include <QFile>

ArgumentBytes::ArgumentBytes(const QStringList& arguments, const QList<QByteArray>& raw)
    : m_forParser(arguments) {
    if (raw.size() != arguments.size())
        return;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (QFile::encodeName(arguments[i]) == raw[i])
            continue;
        const qsizetype equals = raw[i].startsWith("--") ? raw[i].indexOf('=') : -1;
        const QByteArray value = raw[i].mid(equals + 1);
        const QString standIn = QChar(StandInStart) + QString::number(m_bytes.size()) +
                                QChar(StandInEnd) + QFile::decodeName(value);
        m_bytes.append(value);
        m_forParser[i] = QString::fromLatin1(raw[i].left(equals + 1)) + standIn;
    }
}

QByteArray ArgumentBytes::bytesOf(const QString& value) const {
    const qsizetype end = value.indexOf(QChar(StandInEnd));
    if (!value.startsWith(QChar(StandInStart)) || end < 0)
        return QFile::encodeName(value);
    return m_bytes.value(value.mid(1, end - 1).toInt());
}

QString ArgumentBytes::shownOf(const QString& value) const {
    return QFile::decodeName(bytesOf(value));
}

QList<QByteArray> RawArguments(int argc, const char* const* argv) {
    QList<QByteArray> raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QByteArray(argv[i]));
    return raw;
}
