#include "communal/AppTitle.h"

#include "communal/AppDir.h"
#include "communal/BuildSettings.h"

#include <QFileInfo>

QString ApplicationTitleOf(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).fileName();
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString ApplicationTitle() {
    return ApplicationTitleOf(RunningProgramName());
}

QString WindowCaption() {
    return QStringLiteral("青禾长微博单机版V") + QString::fromLatin1(BuildSettings::Version);
}
