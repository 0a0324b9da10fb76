#include "tools/render/RenderInput.h"

#include "communal/AnsiText.h"
#include "communal/Conversion.h"
#include "communal/FileErrors.h"
#include "communal/TovexError.h"
#include "tools/render/RenderMessages.h"

#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString withBoxLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Reads until the buffer is full or the input ends; the error number of a failed read, or 0.
int readUpTo(int fd, QByteArray& bytes) {
    qsizetype filled = 0;
    int error = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        filled += got;
    }
    bytes.truncate(filled);
    return error;
}
} // namespace

qint64 MaxInputBytes() {
    return 2 * MaxConvertedBytes + 3;
}

QByteArray ReadInput(const QByteArray& name, int standardInput, FileId& identity) {
    const bool fromStandardInput = name == "-";
    const int fd =
        fromStandardInput ? standardInput : ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    const auto failed = [&](const char* action, int error) {
        if (fromStandardInput)
            throw TovexError(TovexRender::tr("Cannot read standard input.") + QLatin1Char(' ') +
                             SystemReason(error));
        throw FileError(QString::fromLatin1(action), Shown(name), SystemReason(error));
    };
    if (fd < 0 || (fromStandardInput && ::fcntl(fd, F_GETFD) < 0))
        failed("Cannot open file", errno);
    identity = FileId::of(fd);
    QByteArray bytes(MaxInputBytes() + 1, Qt::Uninitialized);
    const int error = readUpTo(fd, bytes);
    if (!fromStandardInput)
        ::close(fd);
    if (error != 0)
        failed("Cannot read file", error);
    return bytes;
}

QString DecodeText(const QByteArray& bytes, const QString& encoding) {
    if (encoding.isEmpty()) {
        for (const auto& [mark, kind] :
             {std::pair{QByteArrayView("\xFF\xFE"), QStringDecoder::Utf16LE},
              std::pair{QByteArrayView("\xFE\xFF"), QStringDecoder::Utf16BE}}) {
            if (bytes.startsWith(mark)) {
                QStringDecoder decoder(kind);
                return withBoxLineBreaks(decoder.decode(QByteArrayView(bytes).sliced(2)));
            }
        }
    }
    if (encoding != QLatin1String("gbk")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError() || encoding == QLatin1String("utf-8")) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return withBoxLineBreaks(text);
        }
    }
    return FromAnsiBytes(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
