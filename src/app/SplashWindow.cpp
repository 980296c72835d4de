/*
 * Shows a small frameless window that stays on top, with a picture and credits drawn over it.
 * TForm5 creates the label first and the ScrollText second in the same rectangle, so the text lies
 * above the picture and receives the clicks, which its signal turns into a close. Once
 * SetScrolling(true) is called, a timer drives Step, which moves Top and asks for a repaint;
 * paintEvent places the lines from Top alone.
 */
#include "app/SplashWindow.h"

#include "host/Resources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

QPointer<TForm5> Form5;

namespace {
constexpr int ClientWidth = 256;
constexpr int ClientHeight = 128;
constexpr int StepMs = 40; // 25 pixels a second

// Sized in pixels, not points, so the letters keep their proportion to the fixed-size window at
// any font resolution.
QFont CreditsFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(true);
    return f;
}
} // namespace

ScrollText::ScrollText(const QStringList& lines, QWidget* parent)
    : QWidget(parent), Text(lines), Animation(new QTimer(this))
{
    // With no background of its own, the control lets the picture show between the letters.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFont(CreditsFont());
    Animation->setTimerType(Qt::PreciseTimer);
    Animation->setInterval(StepMs);
    connect(Animation, &QTimer::timeout, this, &ScrollText::Step);
}

void ScrollText::SetScrolling(bool on)
{
    // Without this, a repeated call with true would throw a running text back to the bottom edge.
    if (on == Scrolling())
        return;
    if (on) {
        Top = height(); // enters from the bottom edge
        Animation->start();
    } else {
        // Top is kept, so the text freezes where it stands.
        Animation->stop();
    }
    update();
}

bool ScrollText::Scrolling() const
{
    return Animation->isActive();
}

int ScrollText::LineHeight() const
{
    return QFontMetrics(font()).height() + 2;
}

int ScrollText::TextHeight() const
{
    return LineHeight() * int(Text.size());
}

void ScrollText::Step()
{
    --Top;
    // With 17 lines of 24 pixels the text is 408 high: in a control 128 high, Top runs from 128
    // down to -409, then returns to 128, 537 steps or about 21.5 seconds.
    if (Top + TextHeight() < 0) // the last line has left at the top: again from the bottom
        Top = height();
    update();
}

void ScrollText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const int lh = LineHeight();
    const QColor light(255, 255, 255);
    const QColor shadow(96, 104, 128);
    const QColor face(36, 64, 132);
    for (int i = 0; i < Text.size(); ++i) {
        QRect r(0, Top + i * lh, width(), lh);
        // Lines wholly outside the control are skipped, as each visible one costs three text
        // draws.
        if (r.bottom() < 0 || r.top() > height())
            continue;
        // Raised lettering: a light edge above left, a shadow below right, the face on top.
        p.setPen(light);
        p.drawText(r.translated(-1, -1), Qt::AlignHCenter | Qt::AlignVCenter, Text[i]);
        p.setPen(shadow);
        p.drawText(r.translated(1, 1), Qt::AlignHCenter | Qt::AlignVCenter, Text[i]);
        p.setPen(face);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, Text[i]);
    }
}

void ScrollText::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so the press does not also travel up to the parent's handler.
    event->accept();
    emit clicked();
}

// An empty string still takes a full line height and serves as the gap between groups.
QStringList TForm5::Credits()
{
    return {
        QStringLiteral("Zudere IDE"),
        QString(),
        QStringLiteral("Разработчик:"),
        QStringLiteral("Мирон Светлов"),
        QString(),
        QStringLiteral("Идея:"),
        QStringLiteral("Алина Корзун"),
        QString(),
        QStringLiteral("Благодарности:"),
        QStringLiteral("Павел Дорохов"),
        QStringLiteral("Ярослава Минц"),
        QStringLiteral("Тимур Векшин"),
        QString(),
        QStringLiteral("----"),
        QStringLiteral("Если есть претензии"),
        QStringLiteral("Пишите на"),
        QStringLiteral("zudere-ide@example.org"),
    };
}

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    InitResources();
    // A click closes the window for good; an open about window does not keep the
    // program alive once the main window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Zudere IDE"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/about.png")));
    Image1->setGeometry(0, 0, ClientWidth, ClientHeight);

    LMDScrollText1 = new ScrollText(Credits(), this);
    LMDScrollText1->setGeometry(0, 0, ClientWidth, ClientHeight);
    connect(LMDScrollText1, &ScrollText::clicked, this, &QWidget::close);

    // Centred in the area left free by panels; with no screen the position is left to the window
    // system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(ClientWidth / 2, ClientHeight / 2));
}

void TForm5::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Closing also deletes the window, so a plain pointer to it must not be used afterwards; a
    // QPointer becomes null.
    close();
}
