#pragma once

class QCoreApplication;

// Qt's own texts (standard dialogs, the text box's context menu, message-box buttons) in
// Simplified Chinese whatever the locale, since every text the program shows is Chinese.
// The translation is Qt's (qtbase_zh_CN.qm), compiled into the program at build time.
// Returns false if it could not be loaded.
bool InstallChineseQtTexts(QCoreApplication& application);
