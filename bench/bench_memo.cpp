// The text box with the largest text it accepts, side by side with a plain QTextEdit set up
// the same way (font, wrapping, size): paste of 100,000 bytes in three shapes through the
// path of Ctrl+V, undo and redo of that paste, one keystroke at the start and at the end,
// and the display-line count. Each figure is the median of RUNS (default 5) runs, each in
// fresh widgets; every operation includes the events it leaves (layout, painting).
#include "app/platform/Memo.h"
#include "communal/Fonts.h"
#include "communal/render/MemoMetrics.h"
#include "tests/util/LargeTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {
// The protected paste entry (what Ctrl+V and drops call) made callable.
template <class Edit>
class Pasting : public Edit {
public:
    void paste(const QString& text) {
        QMimeData mime;
        mime.setText(text);
        this->insertFromMimeData(&mime);
    }
};

QFont memoFont() {
    return DefaultTextBoxFont();
}

void setUpPlain(QTextEdit& edit) {
    edit.setAcceptRichText(false);
    edit.setLineWrapMode(QTextEdit::WidgetWidth);
    edit.setWordWrapMode(MemoWrapMode);
    edit.setTabChangesFocus(true);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edit.setLineWidth(MemoBorderWidth);
}

// QTextDocumentLayout lays out lazily; its display lines once every block is laid out.
int plainDisplayLines(const QTextDocument& document) {
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    if (document.lastBlock().length() <= 1)
        lines -= document.lastBlock().layout()->lineCount();
    return lines;
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

void keystroke(QTextEdit& edit, QTextCursor::MoveOperation where) {
    edit.moveCursor(where);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
}

const char* const Operations[] = {"paste",        "undo",       "redo",
                                  "key at start", "key at end", "display lines"};

// One run of every operation on a fresh edit; the times in the order of Operations.
template <class Edit>
std::vector<double> run(const QString& text, const std::function<void(Edit&)>& setUp,
                        const std::function<int(const QTextDocument&)>& displayLines, int* lines) {
    auto edit = std::make_unique<Pasting<Edit>>();
    setUp(*edit);
    edit->setFont(memoFont());
    edit->resize(MemoOuterWidth, 345);
    edit->show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    ms.push_back(timed([&] { edit->paste(text); }));
    ms.push_back(timed([&] { edit->undo(); }));
    ms.push_back(timed([&] { edit->redo(); }));
    ms.push_back(timed([&] { keystroke(*edit, QTextCursor::Start); }));
    ms.push_back(timed([&] { keystroke(*edit, QTextCursor::End); }));
    ms.push_back(timed([&] { *lines = displayLines(*edit->document()); }));
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QStringLiteral("?");
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    EnsureTahoma();
    const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS"));
    const std::pair<const char*, QString> shapes[] = {
        {"33,333 one-letter lines", LargeTexts::OneLetterLines()},
        {"paragraphs of 80-400 hanzi", LargeTexts::Paragraphs()},
        {"one paragraph of 50,000 hanzi", LargeTexts::OneParagraph()},
    };
    std::printf("text box against a plain QTextEdit, median of %d; load average %s\n", runs,
                qPrintable(loadAverage()));
    std::printf("%-31s %-14s %10s %10s %7s\n", "text", "operation", "TMemo ms", "QTextEdit",
                "ratio");
    for (const auto& [name, text] : shapes) {
        std::vector<std::vector<double>> memo(std::size(Operations)), plain(memo.size());
        int memoLines = 0;
        int plainLines = 0;
        for (int i = 0; i < runs; ++i) {
            const auto m = run<TMemo>(
                text, [](TMemo&) {}, MemoDisplayLineCount, &memoLines);
            const auto p = run<QTextEdit>(text, setUpPlain, plainDisplayLines, &plainLines);
            for (size_t op = 0; op < memo.size(); ++op) {
                memo[op].push_back(m[op]);
                plain[op].push_back(p[op]);
            }
        }
        for (size_t op = 0; op < memo.size(); ++op) {
            const double a = median(memo[op]);
            const double b = median(plain[op]);
            std::printf("%-31s %-14s %10.2f %10.2f %7.2f\n", op == 0 ? name : "", Operations[op], a,
                        b, a / b);
        }
        std::printf("%-31s %-14s %10d %10d\n", "", "(lines)", memoLines, plainLines);
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
