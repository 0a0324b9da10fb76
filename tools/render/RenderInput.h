#pragma once

#include "communal/FileWriting.h"

#include <QByteArray>
#include <QString>

// tovex-render's input: a text file's bytes, read by the name's own bytes and never more
// than the length limit lets through, and decoded as the text box would hold them.

// More input than this cannot fit the length limit in any encoding that is read: UTF-16
// takes at most 2 bytes per counted byte, UTF-8 at most 1.5, GB18030 1; a byte-order mark
// adds up to 3. Reading stops there, whatever the input's size.
qint64 MaxInputBytes();

// Reads `name` ("-": the descriptor `standardInput`), at most MaxInputBytes() + 1 bytes;
// `identity` becomes the file's device and inode. Throws TovexError.
QByteArray ReadInput(const QByteArray& name, int standardInput, FileId& identity);

// The text as the box would hold it, "\n" line breaks. `encoding` "gbk" or "utf-8", or empty:
// a byte-order mark chooses UTF-8, UTF-16LE (what Windows Notepad saves as "Unicode") or
// UTF-16BE, else UTF-8 unless the bytes are not valid UTF-8, then GBK/GB18030.
QString DecodeText(const QByteArray& bytes, const QString& encoding);
