#include "communal/Conversion.h"

#include "communal/Clock.h"

#include "communal/AnsiText.h"
#include "communal/BuildSettings.h"

bool FitsLengthLimit(const QString& text) {
    return AnsiByteLength(text) <= MaxConvertedBytes;
}

QString StampName() {
    return StampName(Clock::currentDateTime());
}

QString StampName(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1年%2月%3日%4时%5分%6秒")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString NumberedStem(const QString& stamp, int number) {
    return number <= 1 ? stamp : stamp + QStringLiteral("(%1)").arg(number);
}

QStringList FooterLines() {
    return {QString(87, QLatin1Char('-')),
            QStringLiteral("本图片由青禾长微博单机版生成！") +
                QString::fromUtf8(BuildSettings::ShopAddress),
            QStringLiteral("作者 QQ ") + QString::fromUtf8(BuildSettings::AuthorQQ)};
}

QString AppendedPiece(const QString& text, const QString& line) {
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return line + QLatin1Char('\n');
    return QLatin1Char('\n') + line;
}

QString AppendFooter(QString text) {
    for (const QString& line : FooterLines())
        text += AppendedPiece(text, line);
    return text;
}

QString SavedMessage(const QString& folderName, const QString& stamp) {
    return QStringLiteral("图片已经保存到") + folderName + QStringLiteral(" 名称:") + stamp +
           QStringLiteral(".jpg");
}

QStringList PictureNames(const QString& stem, int parts) {
    if (parts <= 1)
        return {stem + QStringLiteral(".jpg")};
    QStringList names;
    for (int i = 1; i <= parts; ++i)
        names.append(QStringLiteral("%1-%2.jpg").arg(stem).arg(i));
    return names;
}

QString SavedMessage(const QString& folderName, const QStringList& names,
                     const QString& undrawable) {
    QString message = SavedMessage(folderName, names.front().chopped(4));
    if (names.size() > 1)
        message += QStringLiteral("\n文字太长，一张图片放不下，已分为%1张：%2 至 %3")
                       .arg(names.size())
                       .arg(names.front(), names.back());
    if (!undrawable.isEmpty())
        message += QStringLiteral("\n以下字符没有字体可以显示，图片上是方框：") + undrawable;
    return message;
}
