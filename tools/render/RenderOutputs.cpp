#include "tools/render/RenderOutputs.h"

#include "communal/FileErrors.h"
#include "communal/TovexError.h"
#include "tools/render/RenderMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file name cut as QFileInfo cuts it (path, complete base name), on the bytes: a name in
// another encoding than the locale's (GBK under UTF-8) keeps them, and two such names that
// would read alike stay two.
struct NameParts {
    QByteArray folder; // "." for a name without one
    QByteArray base;   // without the last extension
};
NameParts partsOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf('.');
    return {slash < 0    ? QByteArray(".")
            : slash == 0 ? QByteArray("/")
                         : name.left(slash),
            dot < 0 ? file : file.left(dot)};
}

QByteArray extensionOf(const RenderOptions& o) {
    return o.picture.format == PictureFormat::Png ? QByteArray("png") : QByteArray("jpg");
}

// The stem of a picture's name, absolute, for telling whether two are one.
QByteArray absoluteStem(const QByteArray& folder, const QByteArray& base) {
    QByteArray path = folder + '/' + base;
    while (path.startsWith("./"))
        path = path.mid(2);
    return path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// Where a picture goes: a file, made in one piece in place of what had its name (a link
// is replaced, not followed); standard output; or a stream that already exists, a
// terminal, /dev/null, a FIFO, which is written to and never replaced.
enum class OutputKind { File, StandardOutput, Stream };

OutputKind outputKind(const QByteArray& path) {
    if (path == "-" || path == "/dev/stdout")
        return OutputKind::StandardOutput;
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return OutputKind::File; // a new file, or a failure that writing reports
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return OutputKind::Stream;
    if (S_ISBLK(status.st_mode))
        UsageError(
            TovexRender::tr("%1 is a disk; the picture is not written onto it").arg(Shown(path)));
    return OutputKind::File;
}

[[noreturn]] void wouldOverwriteInput(const QString& output, const QString& inputName) {
    UsageError(
        TovexRender::tr("the picture %1 would overwrite its input %2").arg(output, inputName));
}

// A stream is checked once open, by what it is then: a name that was a device when looked
// at may lead to a file (the input, say) by the time it is opened.
void writeStream(const QByteArray& name, const QByteArray& bytes, const FileId& input,
                 const QString& inputName) {
    const QString path = Shown(name);
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw TovexError(TovexRender::tr("Cannot write \"%1\". %2").arg(path, SystemReason(errno)));
    const FileId opened = FileId::of(fd);
    if (opened.known) {
        ::close(fd);
        if (opened.is(input))
            wouldOverwriteInput(path, inputName);
        throw TovexError(
            TovexRender::tr("%1 changed into a file while it was opened; nothing was written")
                .arg(path));
    }
    try {
        WriteAll(fd, bytes, QStringLiteral("\"%1\"").arg(path));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void writeOutput(const QByteArray& name, const QByteArray& bytes, int standardOutput,
                 const FileId& input, const QString& inputName) {
    switch (outputKind(name)) {
    case OutputKind::StandardOutput:
        // Standard output appended to the input ("-o - >> in.txt").
        if (FileId::of(standardOutput).is(input))
            wouldOverwriteInput(TovexRender::tr("to standard output"), inputName);
        WriteAll(standardOutput, bytes, TovexRender::tr("to standard output"));
        return;
    case OutputKind::Stream:
        writeStream(name, bytes, input, inputName);
        return;
    case OutputKind::File:
        if (!WriteFileInOnePiece(name, bytes, input))
            wouldOverwriteInput(Shown(name), inputName);
        return;
    }
}
} // namespace

QByteArray OutputOfOneOf(const RenderOptions& o, const QByteArray& input) {
    if (o.output.isEmpty())
        return QByteArray();
    return o.output + '/' + partsOf(input).base + '.' + extensionOf(o);
}

void CheckSeveralInputs(const RenderOptions& o) {
    if (o.inputs.count("-") > 1)
        UsageError(TovexRender::tr("standard input (-) can be given once"));
    if (o.copy)
        UsageError(TovexRender::tr("--copy takes one input"));
    struct stat folder {};
    if (!o.output.isEmpty() &&
        (::stat(o.output.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)))
        UsageError(TovexRender::tr("with several inputs, -o names the folder for their pictures"));
    QMap<QByteArray, QByteArray> pictures;
    for (const QByteArray& input : o.inputs) {
        if (input == "-")
            continue; // its picture goes to standard output
        const QByteArray folderOfPicture = o.output.isEmpty() ? partsOf(input).folder : o.output;
        const QByteArray stem = absoluteStem(folderOfPicture, partsOf(input).base);
        if (pictures.contains(stem))
            UsageError(TovexRender::tr("%1 and %2 would give pictures of one name")
                           .arg(Shown(pictures.value(stem)), Shown(input)));
        pictures.insert(stem, input);
    }
}

QList<QByteArray> OutputNames(const RenderOptions& o, int pieces) {
    QByteArray name = o.output;
    if (name.isEmpty()) {
        if (o.inputIsStandardInput()) {
            if (pieces > 1)
                UsageError(
                    TovexRender::tr("several pictures cannot go to standard output: give -o NAME"));
            return {QByteArray("-")};
        }
        const NameParts input = partsOf(o.input);
        name = input.folder + '/' + input.base + '.' + extensionOf(o);
    }
    if (!o.maxHeight && !o.card)
        return {name};
    const NameParts parts = partsOf(name);
    const int digits = QString::number(pieces).size();
    QList<QByteArray> names;
    for (int i = 1; i <= pieces; ++i)
        names << parts.folder + '/' + parts.base + '-' +
                     QByteArray::number(i).rightJustified(digits, '0') + '.' + extensionOf(o);
    return names;
}

void RefuseToOverwriteInput(const RenderOptions& o, const QList<QByteArray>& names) {
    struct stat input {};
    if (o.inputIsStandardInput() || ::stat(o.input.constData(), &input) != 0 ||
        !S_ISREG(input.st_mode))
        return;
    for (const QByteArray& name : names) {
        struct stat output {};
        if (outputKind(name) == OutputKind::File && ::stat(name.constData(), &output) == 0 &&
            output.st_dev == input.st_dev && output.st_ino == input.st_ino)
            wouldOverwriteInput(Shown(name), Shown(o.input));
    }
}

void WriteAllOutputs(const QList<QByteArray>& names, const std::vector<QByteArray>& files,
                     int standardOutput, const FileId& input, const QString& inputName,
                     const std::function<void(const QByteArray&)>& written) {
    QList<QByteArray> made;
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            const QByteArray& name = names[static_cast<qsizetype>(i)];
            writeOutput(name, files[i], standardOutput, input, inputName);
            if (outputKind(name) == OutputKind::File)
                made.append(name);
            written(name);
        }
    } catch (...) {
        if (files.size() > 1)
            for (const QByteArray& name : made)
                ::unlink(name.constData());
        throw;
    }
}

QStringList EarlierPieces(const RenderOptions& o, const QList<QByteArray>& names) {
    QStringList shown;
    for (const QByteArray& name : names) {
        shown.append(Shown(name));
        if (QFile::encodeName(shown.last()) != name)
            return {}; // a name the locale cannot spell: another would read alike
    }
    if ((!o.maxHeight && !o.card) || shown.isEmpty() || shown.front() == QLatin1String("-"))
        return {};
    const QFileInfo first(shown.front());
    const QString stem = first.completeBaseName().section(QLatin1Char('-'), 0, -2);
    const QRegularExpression numbered(
        QStringLiteral("^%1-([0-9]+)\\.%2$")
            .arg(QRegularExpression::escape(stem), QRegularExpression::escape(first.suffix())));
    QMap<qlonglong, QString> found;
    for (const QString& entry : QDir(first.path()).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(entry);
        const QString path = first.path() + QLatin1Char('/') + entry;
        if (match.hasMatch() && !shown.contains(path))
            found.insert(match.captured(1).toLongLong(), path);
    }
    return found.values();
}

void WriteAll(int fd, const QByteArray& bytes, const QString& name) {
    if (const int error = WriteAllToDescriptor(fd, bytes))
        throw TovexError(TovexRender::tr("Cannot write %1. %2").arg(name, SystemReason(error)));
}
