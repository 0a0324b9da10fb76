#include "app/platform/SkinFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleOption>
#include <QWindow>

#include <algorithm>

TSysMenuButton::TSysMenuButton(QWidget* parent)
    : QToolButton(parent) {
    m_menuDelay.setSingleShot(true);
    m_menuDelay.setInterval(QApplication::doubleClickInterval());
    connect(&m_menuDelay, &QTimer::timeout, this, &TSysMenuButton::menuRequested);
}

void TSysMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    QToolButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_menuDelay.start();
}

void TSysMenuButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QToolButton::mouseDoubleClickEvent(event);
    m_menuDelay.stop();
    event->accept();
    emit doubleClicked();
}

TSkinFrame::TSkinFrame(QWidget* window, const QSize& clientSize, Kind kind)
    : QWidget(window)
    , m_window(window)
    , m_caption(new QWidget(this))
    , m_sysButton(new TSysMenuButton(m_caption))
    , m_title(new QLabel(m_caption))
    , m_minimize(new QToolButton(m_caption))
    , m_close(new QToolButton(m_caption))
    , m_client(new QWidget(this))
    , m_menu(new QMenu(this)) {
    setObjectName(QStringLiteral("bsfrm"));
    m_caption->setObjectName(QStringLiteral("caption"));
    m_sysButton->setObjectName(QStringLiteral("sysMenuButton"));
    m_title->setObjectName(QStringLiteral("captionTitle"));
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_menu->setObjectName(QStringLiteral("systemMenu"));

    const Qt::WindowFlags common =
        Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(kind == Kind::Dialog
                               ? Qt::Dialog | common
                               : Qt::Window | common | Qt::WindowMinimizeButtonHint);
    m_caption->setAttribute(Qt::WA_StyledBackground);
    m_client->setAutoFillBackground(true);
    setClientSize(clientSize);

    for (QToolButton* button : {static_cast<QToolButton*>(m_sysButton), m_minimize, m_close}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setFixedSize(20, 18);
    }
    m_sysButton->setIconSize(QSize(16, 16));
    m_sysButton->setIcon(QApplication::windowIcon());
    m_sysButton->setToolTip(QStringLiteral("系统菜单"));
    m_minimize->setToolTip(QStringLiteral("最小化"));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_title->setText(window->windowTitle());
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(m_caption);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(2);
    row->addWidget(m_sysButton);
    row->addWidget(m_title, 1);
    row->addWidget(m_minimize);
    row->addWidget(m_close);

    // A dialog's caption holds its title and the close button alone.
    m_sysButton->setVisible(kind == Kind::MainWindow);
    m_minimize->setVisible(kind == Kind::MainWindow);
    buildSystemMenu(kind);
    // Without a window manager nothing else opens the system menu from the keyboard.
    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    altSpace->setContext(Qt::WindowShortcut);
    connect(altSpace, &QShortcut::activated, this, &TSkinFrame::showSystemMenu);
    showActivation(false);
    window->installEventFilter(this);

    connect(m_sysButton, &TSysMenuButton::menuRequested, this, &TSkinFrame::showSystemMenu);
    connect(m_sysButton, &TSysMenuButton::doubleClicked, m_window, &QWidget::close);
    connect(m_minimize, &QToolButton::clicked, this, &TSkinFrame::minimizeWindow);
    connect(m_close, &QToolButton::clicked, m_window, &QWidget::close);
}

void TSkinFrame::setClientSize(const QSize& clientSize) {
    const QSize outer = OuterSize(clientSize);
    m_window->setFixedSize(outer);
    setGeometry(0, 0, outer.width(), outer.height());
    m_caption->setGeometry(BorderWidth, BorderWidth, outer.width() - 2 * BorderWidth,
                           CaptionHeight);
    m_client->setGeometry(BorderWidth, BorderWidth + CaptionHeight, clientSize.width(),
                          clientSize.height());
}

QSize TSkinFrame::OuterSize(const QSize& clientSize) {
    return {clientSize.width() + 2 * BorderWidth,
            clientSize.height() + 2 * BorderWidth + CaptionHeight};
}

QPoint TSkinFrame::CentredPosition(const QRect& workArea, const QSize& outerSize) {
    // Integer division truncates toward zero, as the placement rule asks. A window larger
    // than the work area starts at its top or left edge, so that the caption, the one
    // handle to move it by, is never off the screen.
    return {
        std::max(workArea.left(), workArea.left() + workArea.width() / 2 - outerSize.width() / 2),
        std::max(workArea.top(), workArea.top() + workArea.height() / 2 - outerSize.height() / 2)};
}

void TSkinFrame::centreWindow() {
    if (m_window->windowState() != Qt::WindowNoState)
        return;
    const QRect frame = m_window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = m_window->screen();
    if (!screen)
        return;
    m_window->move(CentredPosition(screen->availableGeometry(), frame.size()));
}

void TSkinFrame::minimizeWindow() {
    m_window->showMinimized();
    emit minimized();
}

// The system menu of a window of fixed size: what cannot be done is there, greyed. A
// dialog's menu moves and closes.
void TSkinFrame::buildSystemMenu(Kind kind) {
    const auto greyed = [this](const QString& text) { m_menu->addAction(text)->setEnabled(false); };
    if (kind == Kind::MainWindow)
        greyed(QStringLiteral("还原(&R)"));
    m_menu->addAction(QStringLiteral("移动(&M)"), this, &TSkinFrame::startMove);
    if (kind == Kind::MainWindow) {
        greyed(QStringLiteral("大小(&S)"));
        m_menu->addAction(QStringLiteral("最小化(&N)"), this, &TSkinFrame::minimizeWindow);
        greyed(QStringLiteral("最大化(&X)"));
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("关闭(&C)\tAlt+F4"), m_window, &QWidget::close);
}

// Moves the window with the keyboard or the mouse, as the system menu's Move does: the
// window system's own move where there is one, else our own: the arrow keys or the mouse
// move the window, Enter or a click ends, Esc puts it back.
void TSkinFrame::startMove() {
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_keyboardMove = true;
    m_moveStart = m_window->pos();
    QCursor::setPos(m_caption->mapToGlobal(m_caption->rect().center()));
    m_dragOffset = QCursor::pos() - m_window->pos();
    grabKeyboard();
    grabMouse(Qt::SizeAllCursor);
}

void TSkinFrame::endMove(bool keep) {
    m_keyboardMove = false;
    releaseKeyboard();
    releaseMouse();
    if (!keep)
        m_window->move(m_moveStart);
}

void TSkinFrame::keyPressEvent(QKeyEvent* event) {
    if (!m_keyboardMove)
        return QWidget::keyPressEvent(event);
    constexpr int step = 8;
    switch (event->key()) {
    case Qt::Key_Left:
        m_window->move(m_window->pos() + QPoint(-step, 0));
        break;
    case Qt::Key_Right:
        m_window->move(m_window->pos() + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        m_window->move(m_window->pos() + QPoint(0, -step));
        break;
    case Qt::Key_Down:
        m_window->move(m_window->pos() + QPoint(0, step));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endMove(true);
        break;
    case Qt::Key_Escape:
        endMove(false);
        break;
    default:
        break;
    }
    event->accept();
}

void TSkinFrame::showSystemMenu() {
    const QWidget* anchor =
        m_sysButton->isVisibleTo(this) ? static_cast<QWidget*>(m_sysButton) : m_caption;
    m_menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

bool TSkinFrame::inCaption(const QPoint& pos) const {
    return m_caption->geometry().contains(pos);
}

void TSkinFrame::mousePressEvent(QMouseEvent* event) {
    if (m_keyboardMove) {
        event->accept();
        return endMove(true);
    }
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !inCaption(pos))
        return QWidget::mousePressEvent(event);
    event->accept();
    // The window system moves the window where it can; without a window manager (a bare
    // X server) the frame moves it itself.
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - m_window->pos();
    grabMouse();
}

void TSkinFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging && !m_keyboardMove)
        return QWidget::mouseMoveEvent(event);
    m_window->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TSkinFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    releaseMouse();
}

// Qt tells the top-level window, not its children, when it becomes active or inactive.
bool TSkinFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::ActivationChange)
        showActivation(m_window->isActiveWindow());
    if (watched == m_window && event->type() == QEvent::WindowTitleChange)
        m_title->setText(m_window->windowTitle());
    return QWidget::eventFilter(watched, event);
}

void TSkinFrame::showActivation(bool active) {
    // The caption's colours come from the skin's rules for either state.
    for (QWidget* w : {m_caption, static_cast<QWidget*>(m_title)}) {
        w->setProperty("active", active);
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}

void TSkinFrame::paintEvent(QPaintEvent*) {
    // The border comes from the skin's rule for TSkinFrame.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
