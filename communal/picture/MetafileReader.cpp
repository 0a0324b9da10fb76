#include "communal/picture/MetafileReader.h"

#include "communal/picture/MetafileBytes.h"
#include "communal/picture/MetafileEmf.h"
#include "communal/picture/MetafileWmf.h"

namespace {
constexpr quint32 EmrHeader = 1;
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr qsizetype EmfSignatureOffset = 40;
} // namespace

bool IsEmf(const QByteArray& data) {
    MetafileBytes in(data.constData(), data.size());
    const quint32 type = in.u32();
    in.seek(EmfSignatureOffset);
    const quint32 signature = in.u32();
    return in.ok() && type == EmrHeader && signature == EmfSignature;
}

QImage ReadMetafile(const QByteArray& data) {
    return IsEmf(data) ? ReadEmf(data) : ReadWmf(data);
}
