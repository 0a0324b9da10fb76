#pragma once

#include <QByteArray>
#include <QImage>

// A Windows metafile (WMF, placeable or not) on its own, as ReadMetafile draws it, with
// the same errors.
QImage ReadWmf(const QByteArray& data);
