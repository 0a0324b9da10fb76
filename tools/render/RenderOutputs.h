#pragma once

#include "communal/FileWriting.h"
#include "tools/render/RenderOptions.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

// Where tovex-render's pictures go, and writing them there: names made from the bytes
// given, the input never written over by any name that leads to it, each file written in
// one piece, and a failed run taking back what it wrote.

// Where the picture of one of several inputs goes: beside it (empty), or into the folder
// the options name, under the input's name with the format's extension.
QByteArray OutputOfOneOf(const RenderOptions& o, const QByteArray& input);

// Several inputs, each converted as if it were given alone: standard input once at most
// (its picture to standard output), no single output name, no clipboard, and no two inputs
// whose pictures would have one name. Throws a usage error (CommandEnd).
void CheckSeveralInputs(const RenderOptions& o);

// Where the pictures go: one file, or NAME-1.ext ... NAME-N.ext with N's digits.
QList<QByteArray> OutputNames(const RenderOptions& o, int pieces);

// Refuses (a usage error) any name that leads to the input's own file: a link to it, a
// folder's link or "..", a hard link.
void RefuseToOverwriteInput(const RenderOptions& o, const QList<QByteArray>& names);

// Writes every piece, files in one piece each and streams as they are; when one fails, the
// pieces of this run written before it are taken away again. `written` hears each name.
void WriteAllOutputs(const QList<QByteArray>& names, const std::vector<QByteArray>& files,
                     int standardOutput, const FileId& input, const QString& inputName,
                     const std::function<void(const QByteArray&)>& written);

// Numbered pictures beside this run's that an earlier run of the same name left (a longer
// text, or another count of digits), in the order of their numbers.
QStringList EarlierPieces(const RenderOptions& o, const QList<QByteArray>& names);

// Writes the whole of `bytes` to the descriptor; throws TovexError naming `name`.
void WriteAll(int fd, const QByteArray& bytes, const QString& name);
