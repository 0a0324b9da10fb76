#include "app/MemoPicture.h"

#include "app/platform/Memo.h"

#include <QTextDocument>

TextPictureSource MemoPicture(const TMemo& memo) {
    // toPlainText() would turn non-breaking spaces into ordinary ones, which break lines
    // differently; the raw text keeps them.
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    return BoxPictureSource(text, memo.font(), memo.fontColor(), memo.backgroundColor(),
                            memo.viewport()->devicePixelRatioF(), memo.viewport()->width());
}
