// The conversion command of the main window: "开始转换" and the picture it writes.
#include "app/Unit1.h"

#include "app/MemoPicture.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "communal/Conversion.h"
#include "communal/FileErrors.h"
#include "communal/FileWriting.h"

#include <cerrno>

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
    // A conversion never replaces a file: within one second (another instance, a clock put
    // back) the first pair of free names "<stamp>(N)" takes the files.
    const QString folder = m_homes.pictureFolder + QLatin1Char('/');
    for (int number = 1;; ++number) {
        const QString stem = NumberedStem(stamp, number);
        const QString path = folder + stem;
        if (NameIsTaken(path + QStringLiteral(".jpg")) ||
            NameIsTaken(path + QStringLiteral(".txt")))
            continue;
        if (!txttojpg(path))
            continue; // taken meanwhile by another program
        // The picture's name was free with the text's: only another program can have
        // taken the text's since.
        if (!CreateTextFile(path + QStringLiteral(".txt"), Memo1->toPlainText()))
            throw FileError(QStringLiteral("Cannot create file"), path + QStringLiteral(".txt"),
                            SystemReason(EEXIST));
        MessageBoxes::information(SavedMessage(m_homes.pictureFolderName, stem));
        return;
    }
}

bool TForm1::txttojpg(const QString& pathWithoutExtension) {
    // The picture is laid out afresh with the box's own settings instead of stretching
    // Memo1 to the full height: the result is the same, and the window never changes.
    const QByteArray jpeg = EncodeTextPicture(MemoPicture(*Memo1));
    return CreateFileInOnePiece(pathWithoutExtension + QStringLiteral(".jpg"), jpeg);
}
