#pragma once
// The splash at start and the about window: a picture with the credits over it.
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

// The credits text: centred lines in raised lettering, still or scrolling from the
// bottom to the top in a loop.
class ScrollText : public QWidget {
    Q_OBJECT
public:
    explicit ScrollText(const QStringList& lines, QWidget* parent = nullptr);

    void SetScrolling(bool on);
    bool Scrolling() const;
    // Distance of the first line's top from the control's top, in pixels.
    int Offset() const { return Top; }
    // One step of the animation (the timer calls it; tests may too).
    void Step();
    QStringList Lines() const { return Text; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int LineHeight() const;
    int TextHeight() const;

    QStringList Text;
    QTimer* Animation;
    int Top = 4; // still: the product line near the top
};

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    ScrollText* LMDScrollText1 = nullptr;

    static QStringList Credits();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The most recently created splash or about window; null once it is gone.
extern QPointer<TForm5> Form5;
