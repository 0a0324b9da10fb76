#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The rules of one conversion that need no window: the length limit, the name stem of
// its files, the footer and how lines are appended to the text.

// Longest text, in AnsiByteLength bytes, that is converted.
inline constexpr qsizetype MaxConvertedBytes = 100000;
// What a longer text is refused with.
inline constexpr char16_t TooLongMessage[] = u"文字太长！";
bool FitsLengthLimit(const QString& text);

// "yyyy年mm月dd日hh时nn分ss秒" of the given local time, seconds' fraction dropped:
// always 20 characters, e.g. 2012年03月05日09时07分02秒.
QString StampName(const QDateTime& time);
// The stamp of this moment, by the program's clock (communal/Clock.h).
QString StampName();

// The name stem of a conversion's files when the stems before it are taken: the stamp
// itself for number 1, then "<stamp>(2)", "<stamp>(3)", ...
QString NumberedStem(const QString& stamp, int number);

// Separator (87 '-'), credit line with the shop address, author line with the QQ number.
QStringList FooterLines();

// The append rule: an empty text or one ending with a line break gets line + "\n";
// any other text gets "\n" + line.
QString AppendedPiece(const QString& text, const QString& line);
// The text with the footer lines appended by that rule, as "开始转换" leaves the box.
QString AppendFooter(QString text);

// The confirmation after a conversion: "图片已经保存到" + the folder's name + " 名称:" + the
// picture's name. The folder is "Pic" beside the program, else named by its whole path.
QString SavedMessage(const QString& folderName, const QString& stamp);

// The names of a conversion's pictures: stem + ".jpg" for one; stem + "-1.jpg",
// stem + "-2.jpg", ... for a text too tall for one JPEG.
QStringList PictureNames(const QString& stem, int parts);
// The confirmation of a conversion whose pictures are `names` (PictureNames): the saved
// message for the first, a line with the number of parts where there are several, and a
// line naming the characters no face could draw (shown as boxes), if any.
QString SavedMessage(const QString& folderName, const QStringList& names,
                     const QString& undrawable);
