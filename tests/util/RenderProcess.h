#pragma once

#include "tests/TestConfig.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// tovex-render run as a process of its own, as scripts run it: the built program with
// these arguments, this standard input, and the test's environment with `variables`
// ("NAME=VALUE") set on top.
struct RenderRun {
    int exitCode = -1; // -1 when it crashed or did not end within a minute
    QByteArray out;
    QString err;
};

inline RenderRun RunTovexRender(const QStringList& arguments, const QByteArray& input = {},
                                const QStringList& variables = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QString::fromUtf8(BinaryDir) + QStringLiteral("/tovex-render"), arguments);
    p.write(input);
    p.closeWriteChannel();
    const bool ended = p.waitForFinished(60000);
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}
