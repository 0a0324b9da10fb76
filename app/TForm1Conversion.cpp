// The conversion command of the main window: "开始转换" and the picture it writes.
#include "app/Unit1.h"

#include "app/MemoPicture.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "communal/AppDir.h"
#include "communal/Conversion.h"
#include "communal/FileWriting.h"
#include "communal/PicFolder.h"

void TForm1::BitBtn1Click(QObject*) {
    if (!FitsLengthLimit(Memo1->toPlainText())) {
        MessageBoxes::information(QStringLiteral("文字太长！"));
        return;
    }
    const QString stamp = StampName(); // once: both files and the message use it
    // Each line is a change of its own for the length label; together one undo step.
    bool first = true;
    for (const QString& line : FooterLines()) {
        Memo1->appendText(AppendedPiece(Memo1->toPlainText(), line), !first);
        first = false;
    }
    const QString path = PicFolderOf(GetAppDir()) + QLatin1Char('/') + stamp;
    txttojpg(path);
    WriteTextFile(path + QStringLiteral(".txt"), Memo1->toPlainText());
    MessageBoxes::information(SavedMessage(stamp));
}

void TForm1::txttojpg(const QString& pathWithoutExtension) {
    // The picture is laid out afresh with the box's own settings instead of stretching
    // Memo1 to the full height: the result is the same, and the window never changes.
    const QByteArray jpeg = EncodeTextPicture(MemoPicture(*Memo1));
    WriteFileInOnePiece(pathWithoutExtension + QStringLiteral(".jpg"), jpeg);
}
