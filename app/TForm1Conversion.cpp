// The conversion command of the main window: "开始转换" and the picture it writes.
#include "app/Unit1.h"

#include "app/MemoPicture.h"
#include "app/platform/Memo.h"
#include "app/platform/MessageBoxes.h"
#include "communal/Conversion.h"
#include "communal/FileErrors.h"
#include "communal/FileWriting.h"
#include "communal/render/PictureSplit.h"

#include <QFile>

#include <cerrno>

namespace {
// Takes the footer out of the box again unless the conversion got through, so that a
// failed press leaves the box (and its length) as it found it, and the press after the
// cause is mended adds one footer, not two.
class FooterWithdrawal {
public:
    explicit FooterWithdrawal(TMemo& memo)
        : m_memo(memo) {}
    ~FooterWithdrawal() {
        if (!m_kept)
            m_memo.withdrawLastStep();
    }
    FooterWithdrawal(const FooterWithdrawal&) = delete;
    FooterWithdrawal& operator=(const FooterWithdrawal&) = delete;
    void keep() { m_kept = true; }

private:
    TMemo& m_memo;
    bool m_kept = false;
};

void removeFiles(const QStringList& paths) {
    for (const QString& path : paths)
        QFile::remove(path);
}
} // namespace

void TForm1::BitBtn1Click(QObject*) {
    if (!FitsLengthLimit(Memo1->toPlainText())) {
        MessageBoxes::information(QString::fromUtf16(TooLongMessage));
        return;
    }
    const QString stamp = StampName(); // once: both files and the message use it
    // Each line is a change of its own for the length label; together one undo step.
    bool first = true;
    for (const QString& line : FooterLines()) {
        Memo1->appendText(AppendedPiece(Memo1->toPlainText(), line), !first);
        first = false;
    }
    FooterWithdrawal withdrawal(*Memo1);
    // A conversion never replaces a file: within one second (another instance, a clock put
    // back) the first free names "<stamp>(N)" take the files.
    const QString folder = m_homes.pictureFolder + QLatin1Char('/');
    for (int number = 1;; ++number) {
        const QString stem = NumberedStem(stamp, number);
        const QString path = folder + stem;
        if (NameIsTaken(path + QStringLiteral(".txt")))
            continue;
        const QStringList pictures = txttojpg(path);
        if (pictures.isEmpty())
            continue; // a picture's name is taken
        // The pictures' names were free with the text's: only another program can have
        // taken the text's since.
        if (!CreateTextFile(path + QStringLiteral(".txt"), Memo1->toPlainText()))
            throw FileError(QStringLiteral("Cannot create file"), path + QStringLiteral(".txt"),
                            SystemReason(EEXIST));
        withdrawal.keep();
        QStringList names;
        for (const QString& picture : pictures)
            names.append(picture.mid(folder.size()));
        MessageBoxes::information(
            SavedMessage(m_homes.pictureFolderName, names, Memo1->undrawableCharacters()));
        return;
    }
}

QStringList TForm1::txttojpg(const QString& pathWithoutExtension) {
    // The picture is laid out afresh with the box's own settings instead of stretching
    // Memo1 to the full height: the result is the same, and the window never changes.
    const TextPicture picture(MemoPicture(*Memo1));
    const std::vector<PicturePiece> parts = SplitForJpeg(
        picture, picture.firstLineOfLastParagraphs(static_cast<int>(FooterLines().size())));
    const QStringList paths = PictureNames(pathWithoutExtension, static_cast<int>(parts.size()));
    for (const QString& path : paths)
        if (NameIsTaken(path))
            return {};
    QStringList written;
    try {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const QString& path = paths[static_cast<qsizetype>(i)];
            if (!CreateFileInOnePiece(path, EncodePicturePiece(picture, parts[i]))) {
                removeFiles(written); // taken meanwhile by another program
                return {};
            }
            written.append(path);
        }
    } catch (...) {
        removeFiles(written);
        throw;
    }
    return written;
}
