#pragma once

#include "communal/render/ReadingPicture.h"
#include "communal/render/TextPicture.h"
#include "tools/render/Presets.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>

// How the text is set: as the window's box sets it (the default), or typeset for reading on
// a phone.
enum class RenderLayout { Box, Reading };

// What tovex-render is asked to make: the options of its command line, parsed. Names are
// the bytes given (a GBK name under a UTF-8 locale keeps them); "-" is standard input or
// output.
struct RenderOptions {
    QList<QByteArray> inputs;    // every text to convert, in their order
    QByteArray input;            // the one a conversion works on
    QByteArray output;           // -o or --output-dir; empty: beside the input (or standard output)
    bool outputIsFolder = false; // --output-dir: the pictures go into it under their names
    RenderLayout layout = RenderLayout::Box;
    QFont font;
    bool fontGiven = false; // --font: the reading style's face too
    ReadingTheme theme = ReadingTheme::Paper;
    QString title;  // --title, reading style only
    QString byline; // --byline, reading style only
    qreal scale = 1;
    std::optional<QColor> color;      // none: the window's
    std::optional<QColor> background; // none: the window's
    bool footer = true;
    QString encoding; // empty: UTF-8 unless the bytes are not valid UTF-8
    std::optional<int> maxHeight;
    bool number = false;
    PictureEncoding picture;
    qint64 maxBytes = 0;
    std::optional<std::pair<int, int>> card; // width : height of every piece
    const RenderPreset* preset = nullptr;
    bool copy = false;

    bool inputIsStandardInput() const { return input == "-"; }
    // Whether the pictures go to standard output: -o -, or input - without -o.
    bool toStandardOutput() const { return output == "-" || (output.isEmpty() && input == "-"); }
};

// What the command line asks for besides pictures: --help, --version or --list-presets,
// whose text goes to standard output.
struct RenderAnswer {
    QString text;
};

// Arguments that cannot be followed, and why.
struct RenderUsageProblem {
    QString message;
};

using ParsedRenderArguments = std::variant<RenderOptions, RenderAnswer, RenderUsageProblem>;

// Parses tovex-render's arguments (without the program's name). `raw` is the same as the
// bytes given, for names that are no text in the locale's encoding (may be empty).
ParsedRenderArguments ParseRenderArguments(const QStringList& arguments,
                                           const QList<QByteArray>& raw);

// The presets as --list-presets shows them: a line each, name, options, purpose.
QString PresetList();
