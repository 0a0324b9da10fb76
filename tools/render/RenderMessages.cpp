#include "tools/render/RenderMessages.h"

#include <QFile>

void UsageError(const QString& message) {
    throw CommandEnd{ExitUsage, message + QLatin1Char('\n') +
                                    TovexRender::tr("(tovex-render --help lists the options)")};
}

void Failure(const QString& message) {
    throw CommandEnd{ExitFailure, message};
}

QString Shown(const QByteArray& name) {
    return QFile::decodeName(name);
}
