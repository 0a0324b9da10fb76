#include "communal/picture/IcoReader.h"

#include "communal/picture/QtImageRead.h"

QImage ReadIco(const QByteArray& data) {
    return ReadImageWithQt(data, "ico", "Icon image is not valid");
}
