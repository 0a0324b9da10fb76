#include "app/CommandLine.h"

#include "communal/BuildSettings.h"

#include <QLocale>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {
bool chinese() {
    return QLocale::system().name().startsWith(QLatin1String("zh"));
}

QString help() {
    if (chinese())
        return QStringLiteral(
            "用法：tovex [选项]\n"
            "青禾长微博：把一段长文字变成一张长图片，方便发到只许短文的地方。\n"
            "在窗口里粘贴文字，按“开始转换”：图片（JPEG）和一份文字副本存入图片文件夹，\n"
            "“打开目录”打开它。不开窗口的转换、分图和预设见 tovex-render(1)。\n"
            "\n"
            "选项：\n"
            "  -h, --help     显示本帮助\n"
            "  -v, --version  显示版本\n");
    return QStringLiteral(
        "Usage: tovex [options]\n"
        "Qinghe long microblog: turns a long text into one tall picture to post where only\n"
        "short texts go. Paste the text into the window and press \"开始转换\": the picture\n"
        "(JPEG) and a copy of the text go into the pictures' folder, which \"打开目录\" opens.\n"
        "Conversion without a window, pieces and presets: tovex-render(1).\n"
        "\n"
        "Options:\n"
        "  -h, --help     Displays this help.\n"
        "  -v, --version  Displays the version.\n");
}

void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}
} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            print(help());
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            print(QStringLiteral("tovex %1\n").arg(QString::fromLatin1(BuildSettings::Version)));
            return 0;
        }
    }
    return std::nullopt;
}
