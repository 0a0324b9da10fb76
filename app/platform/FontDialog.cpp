#include "app/platform/FontDialog.h"

#include "app/platform/DialogRunner.h"
#include "communal/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The sixteen basic colours of a classic font dialog.
const NamedColor basicColors[] = {
    {"黑色", 0x000000},   {"褐红色", 0x800000}, {"绿色", 0x008000},   {"橄榄色", 0x808000},
    {"深蓝色", 0x000080}, {"紫色", 0x800080},   {"深青色", 0x008080}, {"灰色", 0x808080},
    {"银色", 0xC0C0C0},   {"红色", 0xFF0000},   {"酸橙色", 0x00FF00}, {"黄色", 0xFFFF00},
    {"蓝色", 0x0000FF},   {"紫红色", 0xFF00FF}, {"水绿色", 0x00FFFF}, {"白色", 0xFFFFFF},
};

struct NamedSize {
    const char* name;
    double points;
};

// The Chinese type sizes, as the platform's Chinese font dialog lists them after 8 to 72.
const NamedSize chineseSizes[] = {
    {"初号", 42},  {"小初", 36},  {"一号", 26},  {"小一", 24}, {"二号", 22},   {"小二", 18},
    {"三号", 16},  {"小三", 15},  {"四号", 14},  {"小四", 12}, {"五号", 10.5}, {"小五", 9},
    {"六号", 7.5}, {"小六", 6.5}, {"七号", 5.5}, {"八号", 5},
};

const int pointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

enum Style { Regular, Italic, Bold, BoldItalic };

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Selects the list's item that matches the text without regard to case, or failing that the
// first that starts with it; returns whether one matched whole.
bool selectMatching(QListWidget& list, const QString& text) {
    const QList<QListWidgetItem*> whole = list.findItems(text, Qt::MatchFixedString);
    const QList<QListWidgetItem*> found =
        whole.isEmpty() && !text.isEmpty() ? list.findItems(text, Qt::MatchStartsWith) : whole;
    if (!found.isEmpty()) {
        const QSignalBlocker quiet(list);
        list.setCurrentItem(found.first());
        list.scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
    return !whole.isEmpty();
}

QLabel* fieldLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}
} // namespace

std::optional<double> FontSizePoints(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const NamedSize& size : chineseSizes)
        if (trimmed == QString::fromUtf8(size.name))
            return size.points;
    bool number = false;
    const double points = QLocale::c().toDouble(trimmed, &number);
    if (number && points >= 1 && points <= 1638)
        return points;
    return std::nullopt;
}

TFontPicker::TFontPicker(QWidget* parent)
    : TSkinnedDialog(parent, QStringLiteral("字体"))
    , m_faceEdit(new QLineEdit)
    , m_faceList(new QListWidget)
    , m_styleEdit(new QLineEdit)
    , m_styleList(new QListWidget)
    , m_sizeEdit(new QLineEdit)
    , m_sizeList(new QListWidget)
    , m_strikeOut(new QCheckBox(QStringLiteral("删除线(&K)")))
    , m_underline(new QCheckBox(QStringLiteral("下划线(&U)")))
    , m_color(new QComboBox)
    , m_sample(new QLabel(QStringLiteral("微软中文软件 AaBbYyZz"))) {
    m_faceList->addItems(QFontDatabase::families());
    m_styleList->addItems({QStringLiteral("常规"), QStringLiteral("斜体"), QStringLiteral("粗体"),
                           QStringLiteral("粗斜体")});
    m_styleEdit->setReadOnly(true);
    for (const int points : pointSizes)
        m_sizeList->addItem(QString::number(points));
    for (const NamedSize& size : chineseSizes)
        m_sizeList->addItem(QString::fromUtf8(size.name));
    for (const NamedColor& c : basicColors)
        m_color->addItem(swatch(QColor(c.rgb)), QString::fromUtf8(c.name), QColor(c.rgb));

    m_faceList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContents(createContents());
    connectFields();
}

QWidget* TFontPicker::createContents() {
    auto* contents = new QWidget;
    auto* grid = new QGridLayout(contents);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->addWidget(fieldLabel(QStringLiteral("字体(&F):"), m_faceEdit), 0, 0);
    grid->addWidget(fieldLabel(QStringLiteral("字形(&Y):"), m_styleList), 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("大小(&S):"), m_sizeEdit), 0, 2);
    grid->addWidget(m_faceEdit, 1, 0);
    grid->addWidget(m_styleEdit, 1, 1);
    grid->addWidget(m_sizeEdit, 1, 2);
    grid->addWidget(m_faceList, 2, 0);
    grid->addWidget(m_styleList, 2, 1);
    grid->addWidget(m_sizeList, 2, 2);
    // Each field as wide as its list.
    const std::pair<QLineEdit*, QListWidget*> columns[] = {
        {m_faceEdit, m_faceList}, {m_styleEdit, m_styleList}, {m_sizeEdit, m_sizeList}};
    const int widths[] = {170, 100, 70};
    for (int i = 0; i < 3; ++i) {
        columns[i].first->setFixedWidth(widths[i]);
        columns[i].second->setFixedSize(widths[i], 120);
    }

    auto* effects = new QGroupBox(QStringLiteral("效果"));
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addWidget(fieldLabel(QStringLiteral("颜色(&C):"), m_color));
    effectsLayout->addWidget(m_color);
    grid->addWidget(effects, 3, 0);

    auto* sample = new QGroupBox(QStringLiteral("示例"));
    auto* sampleLayout = new QVBoxLayout(sample);
    m_sample->setMinimumSize(160, 60);
    m_sample->setAlignment(Qt::AlignCenter);
    sampleLayout->addWidget(m_sample);
    grid->addWidget(sample, 3, 1, 1, 2);
    return contents;
}

void TFontPicker::connectFields() {
    connect(m_faceList, &QListWidget::currentTextChanged, this, [this](const QString& face) {
        const QSignalBlocker quiet(m_faceEdit);
        m_faceEdit->setText(face);
        showChoice();
    });
    connect(m_faceEdit, &QLineEdit::textEdited, this, &TFontPicker::followFaceField);
    connect(m_styleList, &QListWidget::currentTextChanged, this, [this](const QString& style) {
        m_styleEdit->setText(style);
        showChoice();
    });
    connect(m_sizeList, &QListWidget::currentTextChanged, this, [this](const QString& size) {
        const QSignalBlocker quiet(m_sizeEdit);
        m_sizeEdit->setText(size);
        showChoice();
    });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &TFontPicker::followSizeField);
    connect(m_underline, &QCheckBox::toggled, this, [this] { showChoice(); });
    connect(m_strikeOut, &QCheckBox::toggled, this, [this] { showChoice(); });
    connect(m_color, &QComboBox::currentIndexChanged, this, [this] { showChoice(); });
}

void TFontPicker::followFaceField(const QString& text) {
    selectMatching(*m_faceList, text);
    showChoice();
}

// The field keeps what is typed, listed or not (13, 100): the list only follows it.
void TFontPicker::followSizeField(const QString& text) {
    if (!selectMatching(*m_sizeList, text)) {
        const QSignalBlocker quiet(m_sizeList);
        m_sizeList->setCurrentItem(nullptr);
    }
    showChoice();
}

void TFontPicker::setChoice(const QFont& font, const QString& sizeText, const QColor& color) {
    m_faceEdit->setText(font.family());
    followFaceField(font.family());
    const bool bold = font.bold();
    const bool italic = font.italic();
    m_styleList->setCurrentRow(bold ? (italic ? BoldItalic : Bold) : (italic ? Italic : Regular));
    m_sizeEdit->setText(sizeText);
    followSizeField(sizeText);
    m_underline->setChecked(font.underline());
    m_strikeOut->setChecked(font.strikeOut());
    selectColor(color);
    showChoice();
}

QString TFontPicker::chosenFace() const {
    const QList<QListWidgetItem*> found =
        m_faceList->findItems(m_faceEdit->text(), Qt::MatchFixedString);
    return found.isEmpty() ? QString() : found.first()->text();
}

QFont TFontPicker::chosenFont() const {
    QFont font(chosenFace());
    font.setPixelSize(TFontDialog::PointsToPixels(FontSizePoints(chosenSizeText()).value_or(8)));
    const int style = m_styleList->currentRow();
    font.setBold(style == Bold || style == BoldItalic);
    font.setItalic(style == Italic || style == BoldItalic);
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    return font;
}

QString TFontPicker::chosenSizeText() const {
    return m_sizeEdit->text().trimmed();
}

QColor TFontPicker::chosenColor() const {
    return m_color->currentData().value<QColor>();
}

void TFontPicker::selectColor(const QColor& color) {
    int index = m_color->findData(color);
    if (index < 0) {
        m_color->addItem(swatch(color), color.name(), color);
        index = m_color->count() - 1;
    }
    m_color->setCurrentIndex(index);
}

// The sample shows the choice; 确定 needs a face and a size that exist.
void TFontPicker::showChoice() {
    const bool valid = !chosenFace().isEmpty() && FontSizePoints(chosenSizeText()).has_value();
    if (okButton())
        okButton()->setEnabled(valid);
    if (!valid)
        return;
    m_sample->setFont(chosenFont());
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, chosenColor());
    m_sample->setPalette(p);
}

TFontDialog::TFontDialog(QWidget* parent)
    : QObject(parent)
    , m_owner(parent)
    , m_font(QString::fromLatin1(DefaultTextBoxFace))
    , m_color(QGuiApplication::palette().color(QPalette::WindowText)) {
    m_font.setPixelSize(PointsToPixels(FontDialogStartPointSize));
}

bool TFontDialog::execute() {
    TFontPicker picker(m_owner);
    picker.setChoice(m_font, m_sizeText, m_color);
    if (!DialogRunner::run(picker))
        return false;
    m_font = picker.chosenFont();
    m_sizeText = picker.chosenSizeText();
    m_color = picker.chosenColor();
    return true;
}

int TFontDialog::PointsToPixels(double points) {
    return static_cast<int>(std::lround(points * screenDpi() / 72.0));
}
