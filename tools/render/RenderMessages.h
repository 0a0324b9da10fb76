#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// What tovex-render's parts share to end and to speak: its exit statuses, its translation
// context, and the exception that ends a conversion early with a message.

// The context of the command's translations (translations/tovex-render_zh_CN.ts).
struct TovexRender {
    Q_DECLARE_TR_FUNCTIONS(TovexRender)
};

inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// A conversion that ends before its work is done: a usage error (ExitUsage, with a pointer
// to --help) or a failure (ExitFailure). Caught where the command reports.
struct CommandEnd {
    int exitCode;
    QString message;
};

[[noreturn]] void UsageError(const QString& message);
[[noreturn]] void Failure(const QString& message);

// A file name as messages show it; the bytes stay what the system has.
QString Shown(const QByteArray& name);
