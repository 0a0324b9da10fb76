// The text box's layout asks for a repaint of everything an edit changed. A view paints
// only what the layout names after each edit, as a text box does; a stale line is one
// the layout forgot to name.
#include "communal/Fonts.h"
#include "communal/render/MemoDocumentLayout.h"
#include "communal/render/MemoMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>

namespace {
using Edit = std::function<void(QTextDocument&)>;

// A view of the document's top 420 x 300 pixels at a pixel ratio, painted as a text box
// paints its viewport: the background first, then the document, within the clip.
class IncrementalView {
public:
    IncrementalView(QTextDocument& document, qreal ratio)
        : m_document(document)
        , m_image(QSize(420, 300) * ratio, QImage::Format_RGB32) {
        m_image.setDevicePixelRatio(ratio);
        QObject::connect(document.documentLayout(), &QAbstractTextDocumentLayout::update,
                         [this](const QRectF& rect) { m_dirty += rect.toAlignedRect(); });
        paint(QRect(QPoint(0, 0), size()));
    }

    QSize size() const { return QSize(420, 300); }

    // Paints what the layout asked for since the last call.
    const QImage& repainted() {
        paint(m_dirty.intersected(QRect(QPoint(0, 0), size())));
        m_dirty = QRegion();
        return m_image;
    }

    QImage fresh() const {
        QImage image(m_image.size(), m_image.format());
        image.setDevicePixelRatio(m_image.devicePixelRatio());
        paintInto(image, QRect(QPoint(0, 0), size()));
        return image;
    }

private:
    void paint(const QRegion& region) { paintInto(m_image, region); }

    void paintInto(QImage& image, const QRegion& region) const {
        if (region.isEmpty())
            return;
        QPainter painter(&image);
        painter.setClipRegion(region);
        painter.fillRect(region.boundingRect(), Qt::white);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = region.boundingRect();
        context.palette.setColor(QPalette::Text, Qt::black);
        m_document.documentLayout()->draw(&painter, context);
    }

    QTextDocument& m_document;
    QImage m_image;
    QRegion m_dirty;
};

QString sixLines() {
    return QStringLiteral("第1行 alpha\n第2行 beta\n第3行 gamma\n第4行 delta\n第5行 epsilon\n"
                          "第6行 zeta");
}

void removeLines(QTextDocument& document, int first, int count) {
    QTextCursor cursor(document.findBlockByNumber(first));
    if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count))
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void insertAt(QTextDocument& document, int position, const QString& text) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(text);
}
} // namespace

class TestMemoDocumentLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { EnsureTahoma(); }

    // A space before closing punctuation opens no break there: "Ubuntu ，" stays on one
    // line, at whatever point of the line the words fall.
    void closingPunctuationStaysWithItsWord() {
        int lines = 0;
        for (int k = 0; k < 80; ++k) {
            QTextDocument document;
            document.setPlainText(QStringLiteral("中").repeated(k) +
                                  QStringLiteral("Ubuntu ，不是 Debian 。也不是（ Arch ）"));
            ConfigureMemoDocument(document, DefaultTextBoxFont(), MemoTextAreaWidth());
            const QString text = document.begin().text();
            const QTextLayout* layout = document.begin().layout();
            lines += layout->lineCount();
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                const QString head = text.mid(start, 1);
                QVERIFY2(
                    !QStringLiteral("，。）").contains(head),
                    qPrintable(QStringLiteral("%1 hanzi: a line starts with %2").arg(k).arg(head)));
            }
        }
        QVERIFY(lines > 80); // the words fell at every point of a line, and across it
    }

    void everyEditRepaintsWhatItChanged_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("before");
        QTest::addColumn<Edit>("edit");
        const QString longLine =
            QStringLiteral("很长的一行文字，在文字框的宽度处折行。").repeated(8);
        const QList<std::tuple<const char*, QString, Edit>> edits = {
            {"first line deleted", sixLines(), [](QTextDocument& d) { removeLines(d, 0, 1); }},
            {"last lines deleted", sixLines(), [](QTextDocument& d) { removeLines(d, 1, 5); }},
            {"emptied", sixLines(),
             [](QTextDocument& d) {
                 QTextCursor cursor(&d);
                 cursor.select(QTextCursor::Document);
                 cursor.removeSelectedText();
             }},
            {"paste undone", QStringLiteral("开头\n"),
             [](QTextDocument& d) {
                 insertAt(d, 3, sixLines());
                 d.undo();
             }},
            {"paste undone and redone", QStringLiteral("开头\n"),
             [](QTextDocument& d) {
                 insertAt(d, 3, sixLines());
                 d.undo();
                 d.redo();
             }},
            {"typed in the middle", sixLines(), [](QTextDocument& d) { insertAt(d, 12, "x"); }},
            {"line break typed", sixLines(), [](QTextDocument& d) { insertAt(d, 4, "\n"); }},
            {"pasted in the middle", sixLines(),
             [](QTextDocument& d) { insertAt(d, 12, "一\n二\n"); }},
            {"footer appended", sixLines(),
             [](QTextDocument& d) { insertAt(d, d.characterCount() - 1, "\n---\n作者 QQ 10000"); }},
            {"wrapped line shortened", longLine + "\n后面一行",
             [](QTextDocument& d) {
                 QTextCursor cursor(&d);
                 cursor.setPosition(20);
                 cursor.setPosition(120, QTextCursor::KeepAnchor);
                 cursor.removeSelectedText();
             }},
        };
        for (const qreal ratio : {1.0, 2.0})
            for (const auto& [name, before, edit] : edits)
                QTest::addRow("%s at %g", name, ratio) << ratio << before << edit;
    }
    void everyEditRepaintsWhatItChanged() {
        QFETCH(qreal, ratio);
        QFETCH(QString, before);
        QFETCH(Edit, edit);
        QTextDocument document;
        document.setDefaultFont(DefaultTextBoxFont());
        MemoDocumentLayout::Install(document);
        document.setTextWidth(420);
        document.setPlainText(before);
        IncrementalView view(document, ratio);

        edit(document);

        const QImage shown = view.repainted();
        QVERIFY(shown == view.fresh());
    }
};

QTEST_MAIN(TestMemoDocumentLayout)
#include "TestMemoDocumentLayout.moc"
