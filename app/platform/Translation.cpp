#include "app/platform/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

bool InstallChineseQtTexts(QCoreApplication& application) {
    // The resources live in a static library: they must be registered explicitly.
    Q_INIT_RESOURCE(translations);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        return false;
    translator->setParent(&application); // lives as long as the application
    return application.installTranslator(translator.release());
}
