#pragma once

#include <QByteArray>
#include <QImage>

// An enhanced metafile (EMF) on its own, as ReadMetafile draws it, with the same errors.
QImage ReadEmf(const QByteArray& data);
