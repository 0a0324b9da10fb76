#pragma once

#include <QRandomGenerator>
#include <QString>

// Texts of the largest size the program accepts, 100,000 bytes as it counts them (two for
// a Chinese character or a line break), in the shapes that stress the text box: many short
// lines, paragraphs, and one paragraph without a break. Fixed seeds: the same every run.
namespace LargeTexts {

inline QChar hanzi(QRandomGenerator& random) {
    return QChar(0x4E00 + random.bounded(3000));
}

// 33,333 lines of one letter: 99,999 bytes.
inline QString OneLetterLines(int lines = 33333) {
    return QStringLiteral("a\n").repeated(lines);
}

// Numbered paragraphs of Chinese prose, each wrapping over several display lines of the
// window's box, each ending with a line break.
inline QString NumberedProse(int paragraphs) {
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text +=
            QStringLiteral("第%1段：长微博把一段很长的文字变成一张图片，方便发到只许短文的地方。")
                .arg(i)
                .repeated(3) +
            QLatin1Char('\n');
    return text;
}

// Paragraphs of 80 to 400 Chinese characters, each ending with a line break.
inline QString Paragraphs() {
    QRandomGenerator random(20121205);
    QString text;
    int bytes = 0;
    for (;;) {
        const int length = 80 + random.bounded(321);
        if (bytes + 2 * length + 2 > 100000)
            return text;
        for (int i = 0; i < length; ++i)
            text += hanzi(random);
        text += QLatin1Char('\n');
        bytes += 2 * length + 2;
    }
}

// One paragraph of 50,000 Chinese characters.
inline QString OneParagraph() {
    QRandomGenerator random(20121205);
    QString text;
    for (int i = 0; i < 50000; ++i)
        text += hanzi(random);
    return text;
}

} // namespace LargeTexts
