#include "app/platform/Application.h"

#include "app/platform/MessageBoxes.h"
#include "app/platform/Skin.h"
#include "app/platform/Translation.h"
#include "communal/BuildSettings.h"
#include "communal/Fonts.h"
#include "communal/TovexError.h"

#include <exception>

bool RunGuarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const TovexError& error) {
        MessageBoxes::error(error.message());
    } catch (const std::exception& error) {
        MessageBoxes::error(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
    EnsureTahoma();
    InstallChineseQtTexts(*this);
    setWindowIcon(ProgramIcon());
    setDesktopFileName(QString::fromLatin1(BuildSettings::AppId));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
