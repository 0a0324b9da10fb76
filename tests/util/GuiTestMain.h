#pragma once

#include "app/Unit1.h"
#include "app/platform/Application.h"
#include "communal/AppDir.h"

#include <QTest>

#include <memory>

// main() for widget tests: the program's own application object, so that the tests run
// with its fonts, translation, icon and error handling.
#define TOVEX_GUI_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                              \
        TApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// The settings site of a window under test that has no server of its own: a closed port on
// 127.0.0.1, refused at once, so that no name is looked up; the test's program folder.
inline SettingsSite OfflineSite() {
    return {GetAppDir(), QStringLiteral("http://127.0.0.1:1/"), {}};
}

// The main window, fetching nothing when it shows.
inline std::unique_ptr<TForm1> MakeOfflineWindow() {
    auto form = std::make_unique<TForm1>();
    form->setSettingsSite(OfflineSite());
    return form;
}

// The same window shown and exposed, as a test begins with it; empty when it never shows.
inline std::unique_ptr<TForm1> MakeShownOfflineWindow() {
    auto form = MakeOfflineWindow();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        form.reset();
    return form;
}
